/*
 * Keeps a tab bar and a page stack in step through m_visible, which runs parallel to m_pages. A
 * change of visibility or active page ends in rebuild, which refills the bar; a click on a tab
 * goes the other way, from the bar to the stack.
 */
#include "PageSwitcher.h"

#include <QStackedWidget>
#include <QTabBar>

PageSwitcher::PageSwitcher(QTabBar *bar, QStackedWidget *stack, QList<Page> pages, QObject *parent)
    : QObject(parent), m_bar(bar), m_stack(stack), m_pages(std::move(pages)), m_visible(m_pages.size(), false)
{
    connect(m_bar, &QTabBar::currentChanged, this, [this](int tab) {
        // Refilling the bar makes it emit currentChanged, which must not switch the page; -1 means
        // that the bar is empty.
        if (m_rebuilding || tab < 0)
            return;
        const int page = m_bar->tabData(tab).toInt();
        m_stack->setCurrentWidget(m_pages.at(page).widget);
    });
    rebuild();
}

void PageSwitcher::hideAllTabs()
{
    for (int i = 0; i < m_visible.size(); ++i)
        m_visible[i] = false;
    rebuild();
}

void PageSwitcher::setTabVisible(QWidget *page, bool visible)
{
    const int i = indexOf(page);
    if (i < 0)
        return;
    m_visible[i] = visible;
    rebuild();
}

bool PageSwitcher::isTabVisible(QWidget *page) const
{
    const int i = indexOf(page);
    return i >= 0 && m_visible.at(i);
}

void PageSwitcher::setActivePage(QWidget *page)
{
    m_stack->setCurrentWidget(page);
    rebuild();
}

QWidget *PageSwitcher::activePage() const
{
    return m_stack->currentWidget();
}

QStringList PageSwitcher::visibleCaptions() const
{
    QStringList captions;
    for (int i = 0; i < m_pages.size(); ++i) {
        if (m_visible.at(i))
            captions << m_pages.at(i).caption;
    }
    return captions;
}

int PageSwitcher::indexOf(QWidget *page) const
{
    for (int i = 0; i < m_pages.size(); ++i) {
        if (m_pages.at(i).widget == page)
            return i;
    }
    return -1;
}

void PageSwitcher::rebuild()
{
    m_rebuilding = true;
    while (m_bar->count() > 0)
        m_bar->removeTab(0);
    for (int i = 0; i < m_pages.size(); ++i) {
        if (!m_visible.at(i))
            continue;
        const int tab = m_bar->addTab(m_pages.at(i).caption);
        // With only pages 1 and 3 visible, tab 1 carries the number 3, so the click handler finds
        // the right page although hidden ones shift the tab positions.
        m_bar->setTabData(tab, i);
        if (m_pages.at(i).widget == m_stack->currentWidget())
            m_bar->setCurrentIndex(tab);
    }
    m_bar->setVisible(m_bar->count() > 0);
    m_rebuilding = false;
}
