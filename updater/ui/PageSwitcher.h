#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QStackedWidget;
class QTabBar;
class QWidget;

// Pages whose tabs can be hidden while any page, tab shown or not, can be
// the one on screen: a stack of pages with a tab bar that lists only the
// pages whose tabs are visible.
class PageSwitcher : public QObject
{
    Q_OBJECT
public:
    struct Page
    {
        QWidget *widget;
        QString caption;
    };

    PageSwitcher(QTabBar *bar, QStackedWidget *stack, QList<Page> pages, QObject *parent = nullptr);

    void hideAllTabs();
    void setTabVisible(QWidget *page, bool visible);
    bool isTabVisible(QWidget *page) const;
    void setActivePage(QWidget *page);
    QWidget *activePage() const;
    QStringList visibleCaptions() const;

private:
    int indexOf(QWidget *page) const;
    void rebuild();

    QTabBar *m_bar;
    QStackedWidget *m_stack;
    QList<Page> m_pages;
    QList<bool> m_visible;
    bool m_rebuilding = false;
};
