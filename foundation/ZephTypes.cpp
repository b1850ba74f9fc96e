#include "ZephTypes.h"

void TTlPreviewList::AddToList(const QString &description, int PageTopLineCount, int helpnum, int PageNumber,
                               int CategoryNumber)
{
    auto item = std::make_unique<TScreenCtrls>();
    item->sSectionDesc = description;
    item->iPageTopLineCount = PageTopLineCount;
    item->iHelpNumber = helpnum;
    item->iPageNumber = PageNumber;
    item->CategoryNumber = CategoryNumber;
    m_items.push_back(std::move(item));
}

TScreenCtrls *TTlPreviewList::GetPreviewInfo(int listindex) const
{
    // The index used to be 8 bits wide and wrapped; out of range now answers nothing.
    if (listindex < 0 || listindex >= Count())
        return nullptr;
    return m_items[static_cast<size_t>(listindex)].get();
}

void TTlPreviewList::Clear()
{
    m_items.clear();
}
