#pragma once
// A help window: the table of contents beside the page, which is read from
// the help file itself, with its links and pictures.
#include "ChmFile.h"

#include <QTextBrowser>
#include <QWidget>
#include <memory>
#include <string>

class QTreeWidget;
class QTreeWidgetItem;

// Text of a page or style sheet: in the charset the page declares, else in
// the code page of the help file's language.
QString DecodeHelpText(const std::string& bytes, std::uint32_t language);

// URLs of the pages inside the help file: "chm:/page.html".
QUrl HelpUrl(const std::string& objectPath);

class HelpBrowser : public QTextBrowser {
public:
    HelpBrowser(const ChmFile& file, QWidget* parent);
    QVariant loadResource(int type, const QUrl& name) override;

private:
    const ChmFile& chm;
};

class HelpWindow : public QWidget {
public:
    explicit HelpWindow(std::unique_ptr<ChmFile> file);
    ~HelpWindow() override;

    const ChmFile& File() const { return *chm; }
    void ShowTopic(const std::string& objectPath);
    std::string CurrentTopic() const; // object path of the page shown
    // Before the window is shown: it fits whole, frame included, on the screen of
    // `near` (the window the help is for; the primary screen without one), centred
    // there the first time, and moved back inside it later when it lies across the edge.
    void KeepOnScreen(const QWidget* near);

private:
    void BuildContents();
    void OpenLink(const QUrl& link);
    void ContentsItemActivated(QTreeWidgetItem* item);
    void MarkCurrentInContents(const QUrl& shown);

    std::unique_ptr<ChmFile> chm;
    bool placed = false;
    HelpBrowser* browser = nullptr;
    QTreeWidget* contents = nullptr;
};
