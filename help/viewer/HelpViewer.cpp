#include "HelpViewer.h"

#include "ChmFile.h"
#include "HelpWindow.h"
#include "help/HTMLHelps.h"
#include "platform/text/FileNames.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QWindow>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// The help windows this library opened, one per help file. A window the user
// closes is only hidden, and shown again for its file. Windows are destroyed
// by HH_CLOSE_ALL, and when the library is unloaded: their code goes away.
class WindowRegistry {
public:
    ~WindowRegistry() {
        if (QApplication::instance() != nullptr)
            CloseAll();
    }

    HelpWindow* Find(const QString& file) const {
        const auto found = std::find_if(windows.begin(), windows.end(),
                                        [&](const Entry& e) { return e.file == file; });
        return found == windows.end() ? nullptr : found->window.data();
    }

    void Add(const QString& file, HelpWindow* window) {
        Forget();
        windows.push_back({file, window});
    }

    void CloseAll() {
        // Destroyed at once rather than later: the library may be unloaded
        // before the event loop runs again.
        for (Entry& entry : windows)
            delete entry.window.data();
        windows.clear();
        lastUsed = nullptr;
    }

    int VisibleCount() const {
        return static_cast<int>(std::count_if(windows.begin(), windows.end(), [](const Entry& e) {
            return e.window && e.window->isVisible();
        }));
    }

    QPointer<HelpWindow> lastUsed;
    std::string currentTopic;

private:
    struct Entry {
        QString file;
        QPointer<HelpWindow> window;
    };

    void Forget() { // windows destroyed by others
        std::erase_if(windows, [](const Entry& e) { return e.window.isNull(); });
    }

    std::vector<Entry> windows;
};

WindowRegistry registry;

struct HelpRequest {
    QString file;      // absolute native path, the key of the window
    std::string topic; // object path given after "::", or ""
};

// "help.chm", "help.chm::/page.html" or either with ">window" after it; code
// page 932 text, whose second bytes are never ':' or '>'.
std::optional<HelpRequest> ParseRequest(const char* file) {
    if (file == nullptr)
        return std::nullopt;
    std::string text = file;
    text = text.substr(0, text.find('>'));
    HelpRequest request;
    const std::size_t separator = text.find("::");
    if (separator != std::string::npos) {
        request.topic = ObjectPath(text.substr(separator + 2));
        text.erase(separator);
    }
    const std::optional<std::string> native = NativePath(text);
    if (!native || native->empty())
        return std::nullopt;
    request.file = QFileInfo(QString::fromStdString(*native)).absoluteFilePath();
    return request;
}

// A help window opened from a modal dialog stays usable while the dialog is
// open, as the help viewer's windows are beside the program's dialogs: it
// becomes a transient of the dialog, which a modal dialog does not block.
void FollowModalDialog(HelpWindow* window) {
    QWidget* modal = QApplication::activeModalWidget();
    window->winId(); // makes the native window
    window->windowHandle()->setTransientParent(modal != nullptr ? modal->windowHandle() : nullptr);
}

void* Show(HelpWindow* window, const std::string& topic) {
    FollowModalDialog(window);
    QWidget* near = QApplication::activeModalWidget();
    window->KeepOnScreen(near ? near : QApplication::activeWindow());
    window->ShowTopic(topic);
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    registry.lastUsed = window;
    return reinterpret_cast<void*>(window->winId());
}

using TopicChoice = std::optional<std::string> (*)(const ChmFile&, const HelpRequest&,
                                                   std::uintptr_t data);

// Shows the topic that `choose` picks in the request's help file, in the
// file's window, which is made only when there is a topic to show.
void* OpenTopic(const char* file, TopicChoice choose, std::uintptr_t data) {
    const std::optional<HelpRequest> request = ParseRequest(file);
    if (!request)
        return nullptr;
    HelpWindow* window = registry.Find(request->file);
    std::unique_ptr<ChmFile> opened;
    if (window == nullptr) {
        opened = ChmFile::Open(request->file.toStdString());
        if (!opened)
            return nullptr;
    }
    const std::optional<std::string> topic =
        choose(window ? window->File() : *opened, *request, data);
    if (!topic)
        return nullptr;
    if (window == nullptr) {
        window = new HelpWindow(std::move(opened));
        registry.Add(request->file, window);
    }
    return Show(window, *topic);
}

// The page given after "::", else the file's default topic, if the file holds it.
std::optional<std::string> RequestedTopic(const ChmFile& chm, const HelpRequest& request,
                                          std::uintptr_t) {
    const std::string topic = request.topic.empty() ? chm.DefaultTopic() : request.topic;
    if (topic.empty() || !chm.Contains(topic.substr(0, topic.find('#'))))
        return std::nullopt;
    return topic;
}

std::optional<std::string> MappedTopic(const ChmFile& chm, const HelpRequest&,
                                       std::uintptr_t context) {
    if (context > 0xFFFFFFFFu)
        return std::nullopt;
    return chm.ContextTopic(static_cast<std::uint32_t>(context));
}

} // namespace

void* HtmlHelpA(void* /*caller*/, const char* file, unsigned command, std::uintptr_t data) {
    switch (command) {
    case HH_DISPLAY_TOPIC:
        return OpenTopic(file, RequestedTopic, data);
    case HH_HELP_CONTEXT:
        return OpenTopic(file, MappedTopic, data);
    case HH_CLOSE_ALL:
        registry.CloseAll();
        return nullptr;
    default:
        return nullptr;
    }
}

int HhViewerWindowCount() {
    return registry.VisibleCount();
}

const char* HhViewerCurrentTopic() {
    registry.currentTopic = registry.lastUsed ? registry.lastUsed->CurrentTopic() : std::string();
    return registry.currentTopic.c_str();
}
