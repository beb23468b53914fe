#pragma once
// An in-memory combo box: for the command line, the configuration codec and the tests.

#include "ItemListView.h"

#include <QStringList>

namespace zelt::db {

// Plain item list with the selection rules of a drop-down combo box.
class ItemList final : public IItemListView {
public:
    ItemList() = default;
    explicit ItemList(const QStringList &items) : m_items(items) {}

    void clear() override
    {
        m_items.clear();
        m_current = -1;
        m_text.clear();
    }
    void addItem(const QString &t) override { m_items.append(t); }
    int count() const override { return int(m_items.size()); }
    QString itemText(int index) const override
    {
        return index >= 0 && index < m_items.size() ? m_items.at(index) : QString();
    }
    int currentIndex() const override { return m_current; }
    void setCurrentIndex(int index) override
    {
        m_current = index >= 0 && index < m_items.size() ? index : -1;
        m_text = m_current >= 0 ? m_items.at(m_current) : QString();
    }
    QString text() const override { return m_text; }
    void setText(const QString &t) override
    {
        m_text = t;
        m_current = int(m_items.indexOf(t));
    }
    const QStringList &items() const { return m_items; }

private:
    QStringList m_items;
    int m_current = -1;
    QString m_text;
};

} // namespace zelt::db
