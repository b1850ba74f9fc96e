/*
 * Turns a filter text such as "Amount > 5 AND City IS NULL" into a tree of nodes and tests rows
 * against it. parse() builds the tree with a recursive descent Parser, bind() resolves field names
 * to indexes and gives literals the type of the field beside them, and evaluate() walks the tree
 * for one row. bind() has to come before evaluate() and be repeated when the field structure
 * changes, because an unbound field reads as NULL and an old index may point to another field.
 */
#include "FilterExpression.h"

#include "ClientDataSet.h"
#include "KornstatText.h"

#include <vector>

// Kind tells which members count: And and Or use left and right, Not uses left, IsNull and
// IsNotNull use a, Compare uses op, a and b, and Constant uses constant. Unused operands stay
// literals, which is why bindNode() can pass over them without asking for the kind.
struct FilterExpression::Node
{
    enum class Kind { And, Or, Not, Compare, IsNull, IsNotNull, Constant };
    enum class Op { Eq, Ne, Lt, Gt, Le, Ge };
    struct Operand
    {
        bool isField = false;
        QString name;
        // Stays -1 until bindOperand() finds the field.
        int index = -1;
        FieldType type = FieldType::String;
        QVariant literal;
    };

    Kind kind = Kind::Constant;
    Op op = Op::Eq;
    bool constant = false;
    std::unique_ptr<Node> left, right;
    Operand a, b;
};

namespace {

struct Token
{
    enum class Type { End, Ident, Number, String, Op, LParen, RParen };
    Type type = Type::End;
    QString text;
};

// Works with one token of lookahead: m_tok is the token not yet used up, and advance() replaces
// it. On success a parse method leaves m_tok on the token after its part. Errors do not unwind:
// fail() notes the first one, the methods return whatever nodes they have, and parseAll() then
// drops the tree.
class Parser
{
public:
    explicit Parser(const QString &text) : m_text(text) { advance(); }

    std::unique_ptr<FilterExpression::Node> parseAll(QString *error)
    {
        auto node = parseOr();
        // A complete expression may still leave text over: "a = 1 b" stops at b, and without this
        // test the rest would be ignored silently.
        if (m_error.isEmpty() && m_tok.type != Token::Type::End)
            fail(QStringLiteral("unexpected '%1'").arg(m_tok.text));
        if (!m_error.isEmpty()) {
            *error = KornstatText::tr("Filter expression \"%1\" cannot be read: %2.").arg(m_text, m_error);
            return nullptr;
        }
        return node;
    }

private:
    using Node = FilterExpression::Node;

    void fail(const QString &what)
    {
        if (m_error.isEmpty())
            m_error = what;
    }
    bool isKeyword(const char *kw) const
    {
        return m_tok.type == Token::Type::Ident &&
               m_tok.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }

    void advance()
    {
        const int n = int(m_text.size());
        while (m_pos < n && m_text[m_pos].isSpace())
            ++m_pos;
        m_tok = Token();
        if (m_pos >= n)
            return;
        const QChar c = m_text[m_pos];
        if (c == u'(' || c == u')') {
            m_tok.type = c == u'(' ? Token::Type::LParen : Token::Type::RParen;
            m_tok.text = c;
            ++m_pos;
        } else if (c == u'\'') {
            QString s;
            ++m_pos;
            bool closed = false;
            while (m_pos < n) {
                // A doubled quote stands for one quote inside the text: 'O''Brien' gives O'Brien.
                if (m_text[m_pos] == u'\'') {
                    if (m_pos + 1 < n && m_text[m_pos + 1] == u'\'') {
                        s += u'\'';
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    closed = true;
                    break;
                }
                s += m_text[m_pos++];
            }
            if (!closed)
                fail(QStringLiteral("unterminated string"));
            m_tok.type = Token::Type::String;
            m_tok.text = s;
        } else if (c == u'[') {
            const int close = int(m_text.indexOf(u']', m_pos));
            if (close < 0) {
                fail(QStringLiteral("unterminated field name"));
                m_pos = n;
                return;
            }
            m_tok.type = Token::Type::Ident;
            m_tok.text = m_text.mid(m_pos + 1, close - m_pos - 1);
            m_pos = close + 1;
            // m_bracketed describes the current token, so this branch returns before the reset at
            // the end. It lets parseOperand() take [TRUE] as a field name and TRUE as a constant.
            m_bracketed = true;
            return;
        } else if (c.isDigit() ||
                   ((c == u'-' || c == u'.') && m_pos + 1 < n && m_text[m_pos + 1].isDigit())) {
            int start = m_pos++;
            while (m_pos < n && (m_text[m_pos].isDigit() || m_text[m_pos] == u'.'))
                ++m_pos;
            m_tok.type = Token::Type::Number;
            m_tok.text = m_text.mid(start, m_pos - start);
        } else if (c.isLetter() || c == u'_') {
            int start = m_pos;
            while (m_pos < n && (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == u'_'))
                ++m_pos;
            m_tok.type = Token::Type::Ident;
            m_tok.text = m_text.mid(start, m_pos - start);
        } else if (c == u'=' || c == u'<' || c == u'>' || c == u'!') {
            QString op(c);
            ++m_pos;
            if (m_pos < n && (m_text[m_pos] == u'=' || (c == u'<' && m_text[m_pos] == u'>'))) {
                op += m_text[m_pos];
                ++m_pos;
            }
            if (op == u"!") {
                fail(QStringLiteral("unexpected '!'"));
            }
            m_tok.type = Token::Type::Op;
            m_tok.text = op;
        } else {
            fail(QStringLiteral("unexpected '%1'").arg(c));
            m_pos = n;
        }
        m_bracketed = false;
    }

    // OR takes whole AND chains as its operands, so AND binds tighter: a = 1 OR b = 2 AND c = 3
    // becomes Or(a = 1, And(b = 2, c = 3)). Each pass makes the tree so far the left child, so
    // chains group from the left.
    std::unique_ptr<Node> parseOr()
    {
        auto left = parseAnd();
        while (m_error.isEmpty() && isKeyword("OR")) {
            advance();
            auto node = std::make_unique<Node>();
            node->kind = Node::Kind::Or;
            node->left = std::move(left);
            node->right = parseAnd();
            left = std::move(node);
        }
        return left;
    }
    std::unique_ptr<Node> parseAnd()
    {
        auto left = parseNot();
        while (m_error.isEmpty() && isKeyword("AND")) {
            advance();
            auto node = std::make_unique<Node>();
            node->kind = Node::Kind::And;
            node->left = std::move(left);
            node->right = parseNot();
            left = std::move(node);
        }
        return left;
    }
    // NOT covers one comparison or parenthesis, not the AND chain after it: NOT a = 1 AND b = 2
    // means (NOT a = 1) AND b = 2. The recursion allows NOT NOT.
    std::unique_ptr<Node> parseNot()
    {
        if (isKeyword("NOT")) {
            advance();
            auto node = std::make_unique<Node>();
            node->kind = Node::Kind::Not;
            node->left = parseNot();
            return node;
        }
        return parsePrimary();
    }
    bool parseOperand(Node::Operand *out)
    {
        switch (m_tok.type) {
        case Token::Type::Number: {
            bool ok = false;
            const double d = m_tok.text.toDouble(&ok);
            if (!ok) {
                fail(QStringLiteral("bad number '%1'").arg(m_tok.text));
                return false;
            }
            if (d == double(qint64(d)) && !m_tok.text.contains(u'.'))
                out->literal = qint64(d);
            else
                out->literal = d;
            break;
        }
        case Token::Type::String: out->literal = m_tok.text; break;
        case Token::Type::Ident:
            if (!m_bracketed && isKeyword("TRUE"))
                out->literal = true;
            else if (!m_bracketed && isKeyword("FALSE"))
                out->literal = false;
            else if (!m_bracketed && isKeyword("NULL"))
                out->literal = QVariant();
            else {
                out->isField = true;
                out->name = m_tok.text;
            }
            break;
        default: fail(QStringLiteral("operand expected")); return false;
        }
        advance();
        return true;
    }
    std::unique_ptr<Node> parsePrimary()
    {
        // Parentheses group conditions, not operands: (a) = 1 fails at the closing parenthesis,
        // because a comparison must follow a.
        if (m_tok.type == Token::Type::LParen) {
            advance();
            auto node = parseOr();
            if (m_tok.type != Token::Type::RParen)
                fail(QStringLiteral("')' expected"));
            else
                advance();
            return node;
        }
        auto node = std::make_unique<Node>();
        if (!parseOperand(&node->a))
            return node;
        if (isKeyword("IS")) {
            advance();
            bool negate = false;
            if (isKeyword("NOT")) {
                negate = true;
                advance();
            }
            if (!isKeyword("NULL")) {
                fail(QStringLiteral("NULL expected"));
                return node;
            }
            advance();
            node->kind = negate ? Node::Kind::IsNotNull : Node::Kind::IsNull;
            return node;
        }
        // A field alone is no condition, not even a Boolean one; it has to be written as Active =
        // TRUE.
        if (m_tok.type != Token::Type::Op) {
            fail(m_tok.type == Token::Type::End ? QStringLiteral("comparison expected")
                                                : QStringLiteral("unexpected '%1'").arg(m_tok.text));
            return node;
        }
        const QString op = m_tok.text;
        node->kind = Node::Kind::Compare;
        if (op == u"=")
            node->op = Node::Op::Eq;
        else if (op == u"<>" || op == u"!=")
            node->op = Node::Op::Ne;
        else if (op == u"<")
            node->op = Node::Op::Lt;
        else if (op == u">")
            node->op = Node::Op::Gt;
        else if (op == u"<=")
            node->op = Node::Op::Le;
        else if (op == u">=")
            node->op = Node::Op::Ge;
        else
            fail(QStringLiteral("unknown operator '%1'").arg(op));
        advance();
        // The result can be ignored: a failure is already noted by fail(), and parseAll() discards
        // the tree.
        parseOperand(&node->b);
        return node;
    }

    QString m_text;
    int m_pos = 0;
    bool m_bracketed = false;
    Token m_tok;
    QString m_error;
};

bool bindOperand(FilterExpression::Node::Operand &o, const FieldDefs &defs, QString *error)
{
    if (!o.isField)
        return true;
    o.index = FieldTypes::indexOf(defs, o.name);
    // A nested dataset has no cell value to compare, so it is reported like an unknown name.
    if (o.index < 0 || defs[size_t(o.index)].type == FieldType::DataSet) {
        *error = KornstatText::tr("Field '%1' not found").arg(o.name);
        return false;
    }
    o.type = defs[size_t(o.index)].type;
    return true;
}

// Children are bound first, and the first failure ends the walk. The tree may then be partly bound
// and should not be evaluated.
bool bindNode(FilterExpression::Node *n, const FieldDefs &defs, QString *error)
{
    if (!n)
        return true;
    if (!bindNode(n->left.get(), defs, error) || !bindNode(n->right.get(), defs, error))
        return false;
    if (!bindOperand(n->a, defs, error) || !bindOperand(n->b, defs, error))
        return false;
    // Literals compared with a field take the field's type once, here.
    auto typeLiteral = [](FilterExpression::Node::Operand &lit,
                          const FilterExpression::Node::Operand &field) {
        if (lit.isField || !field.isField || !lit.literal.isValid())
            return;
        // convert() clears its output on failure, so it writes to a separate variable, and a
        // literal that does not fit keeps its value. Against a Date field, '2024-03-05' becomes a
        // QDate here, once for all rows.
        QVariant converted;
        if (FieldTypes::convert(lit.literal, field.type, &converted))
            lit.literal = converted;
        lit.type = field.type;
    };
    typeLiteral(n->a, n->b);
    typeLiteral(n->b, n->a);
    return true;
}

QVariant operandValue(const FilterExpression::Node::Operand &o, const RowRef &row)
{
    if (!o.isField)
        return o.literal;
    if (o.index < 0)
        return QVariant();
    return row.value(o.index);
}

// The logic has two values, not the three of SQL: a comparison with NULL is False, <> and = NULL
// included, so NOT (a = 1) is True for a row where a is NULL. IS NULL is the way to test for it.
bool evalNode(const FilterExpression::Node *n, const RowRef &row)
{
    using Kind = FilterExpression::Node::Kind;
    using Op = FilterExpression::Node::Op;
    switch (n->kind) {
    case Kind::And: return evalNode(n->left.get(), row) && evalNode(n->right.get(), row);
    case Kind::Or: return evalNode(n->left.get(), row) || evalNode(n->right.get(), row);
    case Kind::Not: return !evalNode(n->left.get(), row);
    case Kind::IsNull: return !operandValue(n->a, row).isValid();
    case Kind::IsNotNull: return operandValue(n->a, row).isValid();
    case Kind::Constant: return n->constant;
    case Kind::Compare: {
        const QVariant a = operandValue(n->a, row);
        const QVariant b = operandValue(n->b, row);
        if (!a.isValid() || !b.isValid())
            return false;
        // The left field's type decides, or the right one's when the left side is a literal. Two
        // literals compare as text if either is text, otherwise as numbers.
        FieldType type = n->a.isField ? n->a.type : n->b.type;
        if (!n->a.isField && !n->b.isField)
            type = (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString) ? FieldType::String
                                                                                          : FieldType::Float;
        // compare() gives 0 only for identical text, so = on text fields is case-sensitive.
        const int c = FieldTypes::compare(a, b, type);
        switch (n->op) {
        case Op::Eq: return c == 0;
        case Op::Ne: return c != 0;
        case Op::Lt: return c < 0;
        case Op::Gt: return c > 0;
        case Op::Le: return c <= 0;
        case Op::Ge: return c >= 0;
        }
        return false;
    }
    }
    return false;
}

} // namespace

// Defined after Node, because destroying the tree through std::unique_ptr needs the complete type.
FilterExpression::~FilterExpression() = default;

std::unique_ptr<FilterExpression> FilterExpression::parse(const QString &text, QString *error)
{
    std::unique_ptr<FilterExpression> expr(new FilterExpression);
    // Blank text means no filter: one Constant node that is True for any row. A returned
    // expression thus has a root, which evaluate() uses without a test.
    if (text.trimmed().isEmpty()) {
        expr->m_root = std::make_unique<Node>();
        expr->m_root->constant = true;
        return expr;
    }
    Parser parser(text);
    expr->m_root = parser.parseAll(error);
    if (!expr->m_root)
        return nullptr;
    return expr;
}

bool FilterExpression::bind(const FieldDefs &defs, QString *error)
{
    return bindNode(m_root.get(), defs, error);
}

bool FilterExpression::evaluate(const RowRef &row) const
{
    return evalNode(m_root.get(), row);
}
