/*
 * Checks the text of a home page field and hands it to a replaceable opener, by default the
 * desktop's browser. OpenHomePage goes on only with an address that HomePageUrl returned, and
 * reports each failure in a message.
 */
#include "HomePage.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"

#include <QDesktopServices>

namespace {

const char* const Title = "ホームページを開く";

// The opener lives in a local static, made at first use; the reference returned lets SetUrlOpener
// replace it in place.
UrlOpener& CurrentOpener() {
    static UrlOpener opener = [](const QUrl& url) {
        return QDesktopServices::openUrl(url);
    };
    return opener;
}

bool IsWebScheme(const QString& scheme) {
    return scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 ||
           scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

void Tell(const AnsiString& text) {
    MessageBox(text, AnsiText(Title), MB_OK | MB_ICONERROR);
}

} // namespace

std::optional<QUrl> HomePageUrl(const AnsiString& field) {
    const QString text = ToQString(field).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    QUrl url(text, QUrl::StrictMode);
    if (url.isValid() && url.scheme().isEmpty() && !text.contains(QLatin1Char(':')))
        url = QUrl(QStringLiteral("http://") + text, QUrl::StrictMode);
    if (!url.isValid() || !IsWebScheme(url.scheme()) || url.host().isEmpty())
        return std::nullopt;
    return url;
}

UrlOpener SetUrlOpener(UrlOpener opener) {
    UrlOpener previous = std::move(CurrentOpener());
    CurrentOpener() = std::move(opener);
    return previous;
}

void OpenHomePage(const AnsiString& field) {
    if (ToQString(field).trimmed().isEmpty()) {
        Tell(AnsiText("この材料にはホームページが設定されていません。"));
        return;
    }
    const std::optional<QUrl> url = HomePageUrl(field);
    if (!url) {
        Tell(AnsiText("次のホームページは開けません。\rhttp:// または https:// "
                      "で始まるアドレスだけを開きます。\r") +
             field);
        return;
    }
    if (!CurrentOpener()(*url))
        Tell(AnsiText("ブラウザを起動できませんでした。\r") + field);
}
