/*
 * Shows the pages of one help file in a browser with a contents tree beside it. ShowTopic, links
 * within the file, tree items and the toolbar change the browser's source; the browser then asks
 * loadResource for the page and its parts, which come from the ChmFile, and sourceChanged marks
 * the page in the tree. Object paths are handled as code page 932 bytes and "chm" URLs as Unicode:
 * HelpUrl converts one way, ObjectPathOf the other.
 */
#include "HelpWindow.h"

#include "ContentsFile.h"
#include "platform/text/Encoding.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>

namespace {
// `window` (its frame around it as `frame`) moved and if need be made smaller so that it lies
// inside `area`; where it was placed before it moves no more than that takes, else it is centred.
QRect FitOnScreen(const QRect& window, const QMargins& frame, const QRect& area,
                  bool placedBefore) {
    // With the frame taken off, the rest deals with the window's content alone: an area of 1920 x
    // 1040 less margins of 8, 32, 8 and 8 leaves 1904 x 1000.
    const QRect inner = area.marginsRemoved(frame);
    // Limiting the size first keeps the upper bounds below from falling under the lower ones,
    // which std::clamp requires.
    QRect fitted(window.topLeft(), window.size().boundedTo(inner.size()));
    if (!placedBefore)
        fitted.moveCenter(inner.center());
    // QRect's right() is left + width - 1, hence the + 1. From 8 to 1911, a window 800 wide may
    // start at 8 up to 1112.
    fitted.moveLeft(std::clamp(fitted.left(), inner.left(), inner.right() + 1 - fitted.width()));
    fitted.moveTop(std::clamp(fitted.top(), inner.top(), inner.bottom() + 1 - fitted.height()));
    return fitted;
}

constexpr std::uint32_t JapaneseLanguage = 0x0411;
const QString HelpScheme = QStringLiteral("chm");

std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The charset named in the page's <meta>, in lower case, or "".
std::string DeclaredCharset(const std::string& bytes) {
    // A charset declared after the first 2048 bytes counts as not declared.
    const std::string head = Lower(bytes.substr(0, 2048));
    std::size_t at = head.find("charset=");
    if (at == std::string::npos)
        return {};
    // Skips the 8 characters of "charset=". The loop below passes an opening quote, so both
    // charset="utf-8" and charset=utf-8 give "utf-8".
    at += 8;
    while (at < head.size() && (head[at] == '"' || head[at] == '\'' || head[at] == ' '))
        ++at;
    std::string charset;
    while (at < head.size() && (std::isalnum(static_cast<unsigned char>(head[at])) ||
                                head[at] == '-' || head[at] == '_'))
        charset += head[at++];
    return charset;
}

bool IsCodePage932(const std::string& charset) {
    static const char* const names[] = {"shift_jis", "shift-jis", "sjis",       "x-sjis",
                                        "ms_kanji",  "cp932",     "windows-31j"};
    return std::any_of(std::begin(names), std::end(names),
                       [&](const char* name) { return charset == name; });
}

QString FromCodePage932(const std::string& bytes) {
    return QString::fromStdString(Cp932ToUtf8Lossy(bytes));
}

// Object path of a "chm:" URL, without its fragment.
std::string ObjectPathOf(const QUrl& url) {
    const std::string utf8 = url.path().toStdString();
    // A path that code page 932 cannot hold stays in UTF-8, so there is still a name to look up.
    return Utf8ToCp932(utf8).value_or(utf8);
}

} // namespace

// The declared charset comes first, then the file's language. With none declared, language 0x0411
// means code page 932 and any other means UTF-8; a declared charset that is neither of these two,
// such as "windows-1252", is read as Latin-1. Tree entries pass through here too, and as they
// seldom contain "charset=", the language decides for them.
QString DecodeHelpText(const std::string& bytes, std::uint32_t language) {
    const std::string charset = DeclaredCharset(bytes);
    if (charset == "utf-8" || charset == "utf8")
        return QString::fromStdString(bytes);
    if (IsCodePage932(charset) || (charset.empty() && language == JapaneseLanguage))
        return FromCodePage932(bytes);
    if (charset.empty())
        return QString::fromStdString(bytes);
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QUrl HelpUrl(const std::string& objectPath) {
    // Split before setPath, which would take '#' for a part of the path: "/page.html#part" becomes
    // the path "/page.html" and the fragment "part". Without '#', substr takes the whole string.
    const std::size_t hash = objectPath.find('#');
    QUrl url;
    url.setScheme(HelpScheme);
    url.setPath(FromCodePage932(objectPath.substr(0, hash)));
    if (hash != std::string::npos)
        url.setFragment(FromCodePage932(objectPath.substr(hash + 1)));
    return url;
}

HelpBrowser::HelpBrowser(const ChmFile& file, QWidget* parent) : QTextBrowser(parent), chm(file) {
    setObjectName(QStringLiteral("HtmlHelpBrowser"));
    // The browser must not follow links by itself; OpenLink decides between this window and the
    // desktop.
    setOpenLinks(false);
}

// Pages, style sheets and pictures all come from the help file. The page's
// own references arrive as written, relative to the page.
QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
    // On "chm:/dir/page.html" the reference "a.png" becomes "chm:/dir/a.png".
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    // Resources of any other scheme are left empty, so a page shows nothing fetched from
    // elsewhere.
    if (url.scheme() != HelpScheme)
        return {};
    const std::optional<std::string> bytes = chm.Read(ObjectPathOf(url));
    if (!bytes)
        return {};
    // Text has to be decoded here, where the file's language is known; other types, such as
    // pictures, go on as raw bytes.
    if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource)
        return DecodeHelpText(*bytes, chm.Language());
    return QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()));
}

HelpWindow::HelpWindow(std::unique_ptr<ChmFile> file) : chm(std::move(file)) {
    setObjectName(QStringLiteral("HtmlHelpWindow"));
    const QString title = FromCodePage932(chm->Title());
    setWindowTitle(title.isEmpty() ? QStringLiteral("HTML Help") : title);
    resize(800, 560);

    // Takes a reference to the file, which the initializer list has already moved into `chm`.
    browser = new HelpBrowser(*chm, this);
    contents = new QTreeWidget(this);
    contents->setObjectName(QStringLiteral("HtmlHelpContents"));
    contents->header()->hide();

    auto* toolBar = new QToolBar(this);
    QAction* back = toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowBack),
                                       QString::fromUtf8("戻る"), browser, &QTextBrowser::backward);
    QAction* forward =
        toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowForward),
                           QString::fromUtf8("進む"), browser, &QTextBrowser::forward);
    toolBar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QString::fromUtf8("ホーム"),
                       this, [this] { ShowTopic(chm->DefaultTopic()); });
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // There is no history yet; the browser's signals below switch the buttons from then on.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(contents);
    splitter->addWidget(browser);
    // Extra width goes to the browser, while the contents keep theirs.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 580});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(splitter);

    BuildContents();
    connect(browser, &QTextBrowser::anchorClicked, this, &HelpWindow::OpenLink);
    connect(browser, &QTextBrowser::sourceChanged, this, &HelpWindow::MarkCurrentInContents);
    // itemClicked serves the mouse and itemActivated the keyboard; where a click raises both, the
    // second asks for the same page.
    connect(contents, &QTreeWidget::itemClicked, this, &HelpWindow::ContentsItemActivated);
    connect(contents, &QTreeWidget::itemActivated, this, &HelpWindow::ContentsItemActivated);
}

HelpWindow::~HelpWindow() = default;

void HelpWindow::ShowTopic(const std::string& objectPath) {
    browser->setSource(HelpUrl(objectPath));
}

// The fragment is left out: at "/page.html#part" this gives "/page.html".
std::string HelpWindow::CurrentTopic() const {
    return ObjectPathOf(browser->source());
}

void HelpWindow::BuildContents() {
    const std::optional<std::string> hhc =
        chm->ContentsFile().empty() ? std::nullopt : chm->Read(chm->ContentsFile());
    // With no contents file named, or one that cannot be read, the tree is hidden and the page
    // gets the whole width.
    if (!hhc) {
        contents->hide();
        return;
    }
    std::vector<QTreeWidgetItem*> parents;
    for (const ContentsEntry& entry : ParseContents(*hhc)) {
        const auto depth = static_cast<std::size_t>(entry.depth);
        // `parents` holds the last item of each level down to the latest one. For depths 0, 1, 1,
        // 0 it is cut to 0, 0, 1 and 0 items, so both inner entries hang under the first. When a
        // level is skipped, the entry goes under the deepest item there is.
        parents.resize(std::min(parents.size(), depth));
        auto* item =
            parents.empty() ? new QTreeWidgetItem(contents) : new QTreeWidgetItem(parents.back());
        item->setText(0, DecodeHelpText(entry.name, chm->Language()));
        // A heading without a page gets no URL; ContentsItemActivated then reads an invalid one
        // and does nothing.
        if (!entry.local.empty())
            item->setData(0, Qt::UserRole, HelpUrl(ObjectPath(entry.local)));
        parents.push_back(item);
    }
    contents->expandAll();
}

// Links to other pages of the help file open here; any other address goes to
// the desktop's handler for it.
void HelpWindow::OpenLink(const QUrl& link) {
    // A relative link is completed from the current page, while an absolute one keeps its own
    // scheme, which decides below.
    const QUrl url = browser->source().resolved(link);
    if (url.scheme() == HelpScheme)
        browser->setSource(url);
    else
        QDesktopServices::openUrl(url);
}

void HelpWindow::ContentsItemActivated(QTreeWidgetItem* item) {
    const QUrl url = item->data(0, Qt::UserRole).toUrl();
    if (url.isValid())
        browser->setSource(url);
}

void HelpWindow::MarkCurrentInContents(const QUrl& shown) {
    const QString page = shown.path();
    // Keeps the tree silent while the mark moves, so that marking a page cannot set off another
    // navigation.
    const QSignalBlocker blocker(contents);
    for (QTreeWidgetItemIterator it(contents); *it; ++it) {
        // Paths are compared without fragments, so of several entries into one page the first in
        // the tree is marked. A page with no entry leaves the old mark standing.
        if ((*it)->data(0, Qt::UserRole).toUrl().path() == page) {
            contents->setCurrentItem(*it);
            return;
        }
    }
}

void HelpWindow::KeepOnScreen(const QWidget* near) {
    const QScreen* screen = near ? near->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Before the first show the window manager's frame is not known yet: a usual one is assumed.
    const QMargins usualFrame(8, 32, 8, 8);
    // The frame's widths are the gaps between the two rectangles: content at 100, 132 in a frame
    // at 92, 100 gives 8 on the left and 32 on top.
    const QMargins frame = isVisible() ? QMargins(geometry().left() - frameGeometry().left(),
                                                  geometry().top() - frameGeometry().top(),
                                                  frameGeometry().right() - geometry().right(),
                                                  frameGeometry().bottom() - geometry().bottom())
                                       : usualFrame;
    // setGeometry sets the content without its frame, which is the rectangle FitOnScreen returns.
    setGeometry(FitOnScreen(geometry(), frame, screen->availableGeometry(), placed));
    // The first call centres the window; later ones leave it where the user put it, unless it
    // reaches off the screen.
    placed = true;
}
