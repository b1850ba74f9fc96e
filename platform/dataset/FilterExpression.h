#pragma once

#include "FieldDef.h"

#include <QString>
#include <QVariant>

#include <memory>

class RowRef;

// A filter text compiled once and evaluated per row: comparisons of fields
// and literals (= <> != < > <= >=), IS [NOT] NULL, AND, OR, NOT and
// parentheses; strings in single quotes ('' for a quote), numbers, TRUE and
// FALSE; field names bare or in [brackets]. A comparison with NULL is false.
class FilterExpression
{
public:
    ~FilterExpression();
    // nullptr with *error when the text cannot be read.
    static std::unique_ptr<FilterExpression> parse(const QString &text, QString *error);
    // Resolves field names; false with *error naming an unknown field.
    bool bind(const FieldDefs &defs, QString *error);
    bool evaluate(const RowRef &row) const;

    struct Node;

private:
    FilterExpression() = default;
    std::unique_ptr<Node> m_root;
};
