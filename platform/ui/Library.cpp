#include "Library.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

struct RuntimeLibrary::Impl {
    // Made by its constructor for each load: QLibrary objects made that way
    // count their loads of a shared file, so unloading one leaves the others.
    std::unique_ptr<QLibrary> library;
};

RuntimeLibrary::RuntimeLibrary() : d(std::make_unique<Impl>()) {}

RuntimeLibrary::~RuntimeLibrary() {
    Unload();
}

bool RuntimeLibrary::Load(const std::string& name) {
    Unload();
    const QString fileName = QString::fromStdString(name);
    const QString besideExecutable =
        QCoreApplication::applicationDirPath() + QLatin1Char('/') + fileName;
    d->library = std::make_unique<QLibrary>(QFileInfo::exists(besideExecutable) ? besideExecutable
                                                                                : fileName);
    if (d->library->load())
        return true;
    d->library.reset();
    return false;
}

void* RuntimeLibrary::Resolve(const char* symbol) const {
    if (!IsLoaded())
        return nullptr;
    return reinterpret_cast<void*>(d->library->resolve(symbol));
}

bool RuntimeLibrary::IsLoaded() const {
    return d->library && d->library->isLoaded();
}

void RuntimeLibrary::Unload() {
    if (IsLoaded())
        d->library->unload();
    d->library.reset();
}
