#pragma once
// Opening a material's home page in the desktop's browser. Only web addresses
// are opened: a text with another scheme (file:, mailto:, javascript:, a
// program's path) is refused, so that a table from elsewhere cannot start
// anything but the browser.
#include "platform/text/AnsiString.h"

#include <QUrl>
#include <functional>
#include <optional>

// The address to open for the home page field: http and https as written, a
// text without a scheme ("www.example.co.jp/tiles") as http; nullopt for an
// empty field and any other scheme.
std::optional<QUrl> HomePageUrl(const AnsiString& field);

// Hands an address to the browser; true when it could be handed over.
using UrlOpener = std::function<bool(const QUrl&)>;
// Replaces the opener (tests give one that only records); returns the one before.
UrlOpener SetUrlOpener(UrlOpener opener);

// Opens the home page of `field`; an empty field, a refused address or a browser
// that could not be started is told in a message.
void OpenHomePage(const AnsiString& field);
