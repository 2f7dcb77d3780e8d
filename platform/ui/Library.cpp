#include "Library.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

struct RuntimeLibrary::Impl {
    QLibrary library;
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
    d->library.setFileName(QFileInfo::exists(besideExecutable) ? besideExecutable : fileName);
    return d->library.load();
}

void* RuntimeLibrary::Resolve(const char* symbol) const {
    if (!d->library.isLoaded())
        return nullptr;
    return reinterpret_cast<void*>(d->library.resolve(symbol));
}

bool RuntimeLibrary::IsLoaded() const {
    return d->library.isLoaded();
}

void RuntimeLibrary::Unload() {
    if (d->library.isLoaded())
        d->library.unload();
}
