#pragma once

#include <QDialog>

// How to reach the maker: a static box with the postal address, telephone,
// e-mail and web addresses.
class TfrmContact : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmContact(QWidget *parent = nullptr);

    // The maker's web page, also opened by "Zeph on the Web".
    static QString webAddress() { return QStringLiteral("https://www.zeph.example/"); }
};
