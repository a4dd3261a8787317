// What the program says of the network layer's failures, in its own words: Qt's texts carry
// whole URLs, queries included.
#pragma once

#include <QNetworkReply>
#include <QString>

namespace bluos {

bool isRedirectStatus(int status);
QString networkErrorText(QNetworkReply::NetworkError error);

} // namespace bluos
