/*
 * Tells the user where an export was written and, only on Yes, hands the file to the desktop, with
 * an error box if opening it fails.
 */
#include "ExportReport.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"

#include <QDesktopServices>
#include <QUrl>

void ReportExport(const AnsiString& path) {
    const AnsiString title = AnsiText("書き出し");
    if (MessageBox(AnsiText("書き出しました。\r") + path + AnsiText("\r\r開きますか？"), title,
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(ToQString(path))))
        MessageBox(AnsiText("ファイルを開けませんでした。\r") + path, title, MB_OK | MB_ICONERROR);
}
