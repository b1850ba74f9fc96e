/*
 * Builds a box with a bold heading, a block of contact details and an OK button, all laid out in
 * the constructor. The web address comes from webAddress(), so the text shown and the page opened
 * from the main window's menu stay the same.
 */
#include "frmContact.h"

#include "KornstatText.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

TfrmContact::TfrmContact(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmContact"));
    setWindowTitle(KornstatText::tr("How To Contact Zeph"));
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("Zeph Software"), this);
    heading->setObjectName(QStringLiteral("lblCompany"));
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    heading->setFont(bold);
    layout->addWidget(heading);
    auto *details = new QLabel(this);
    details->setObjectName(QStringLiteral("lblDetails"));
    // Plain text keeps the line breaks as written and stops Qt from reading the details as HTML;
    // mouse selection lets the user copy a number or an address.
    details->setTextFormat(Qt::PlainText);
    details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    details->setText(KornstatText::tr("Customer Support\n"
                                      "Telephone: 555-0199 (weekdays, 8:00 to 17:00)\n"
                                      "E-Mail: support@zeph.example\n"
                                      "Web: ") +
                     webAddress());
    layout->addWidget(details);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->setObjectName(QStringLiteral("btnOK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
