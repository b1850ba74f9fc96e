/*
 * Turns single key presses into desk-calculator arithmetic. press() hands each key to a handler;
 * the display is the text in m_entry or, when that is empty, the number in m_shown, and current()
 * picks between them. An operator keeps its left side in m_accumulator and waits in m_pending
 * until another operator, equals or percent applies it. Results pass through setResult() or
 * commit(), and failures end in fail(), which drops the waiting operation but leaves the memory
 * alone.
 */
#include "CalcEngine.h"

#include <QLocale>

#include <cmath>
#include <optional>

namespace {
// A double holds about 15 significant digits; more typed digits only mislead.
constexpr int kMaxEntryDigits = 15;
} // namespace

CalcEngine::CalcEngine(int decimals) : m_decimals(decimals < 0 ? 0 : decimals)
{}

CalcEngine::Button CalcEngine::digitButton(int digit)
{
    return static_cast<Button>(static_cast<int>(Button::Digit0) + qBound(0, digit, 9));
}

// The range test and the arithmetic in digitButton() and press() need Digit0 to Digit9 to stay
// consecutive and in order in the enum.
bool CalcEngine::isDigit(Button button)
{
    return static_cast<int>(button) >= static_cast<int>(Button::Digit0) &&
           static_cast<int>(button) <= static_cast<int>(Button::Digit9);
}

void CalcEngine::press(Button button)
{
    // Digits are handled before the error check because typeDigit() clears the error itself.
    if (isDigit(button)) {
        typeDigit(static_cast<int>(button) - static_cast<int>(Button::Digit0));
        return;
    }
    if (m_error && button != Button::Clear && button != Button::ClearEntry && button != Button::Decimal &&
        button != Button::MemRecall && button != Button::MemClear)
        return; // only a fresh number or a clear leaves the error state
    switch (button) {
    case Button::Decimal: typeDecimal(); break;
    case Button::Back: backspace(); break;
    case Button::ClearEntry:
        m_entry.clear();
        m_shown = 0.0;
        m_error = false;
        break;
    case Button::Clear:
        m_entry.clear();
        m_shown = 0.0;
        m_accumulator = 0.0;
        m_pending = Op::None;
        m_operandTyped = false;
        m_lastOp = Op::None;
        m_lastOperand = 0.0;
        m_error = false;
        break;
    case Button::Add: binaryOperator(Op::Add); break;
    case Button::Subtract: binaryOperator(Op::Subtract); break;
    case Button::Multiply: binaryOperator(Op::Multiply); break;
    case Button::Divide: binaryOperator(Op::Divide); break;
    case Button::Equals: equals(); break;
    case Button::Percent: percent(); break;
    case Button::Sqrt:
    case Button::Invert:
    case Button::ChangeSign: unary(button); break;
    case Button::MemClear: m_memory = 0.0; break;
    case Button::MemRecall:
        m_error = false;
        m_entry.clear();
        m_shown = m_memory;
        // The recalled number counts as typed, so with 4 in memory, 5 + MR = gives 9.
        m_operandTyped = true;
        break;
    case Button::MemStore:
    case Button::MemAdd:
    case Button::MemSubtract: memoryOperation(button); break;
    default: break;
    }
}

// m_operandTyped is left as it was, so the stored number still serves as the right operand: 5 + 3
// M+ = adds 3 to the memory and shows 8.
void CalcEngine::memoryOperation(Button button)
{
    const double operand = current();
    if (button == Button::MemStore)
        m_memory = operand;
    else if (button == Button::MemAdd)
        m_memory += operand;
    else
        m_memory -= operand;
    // The next digit starts a new number, as after any other key that takes the value.
    if (!m_entry.isEmpty())
        setResult(operand);
}

void CalcEngine::typeDigit(int digit)
{
    if (m_error)
        press(Button::ClearEntry);
    // A lone zero is replaced, so 0 then 5 reads "5" and not "05".
    if (m_entry == QLatin1String("0"))
        m_entry.clear();
    int digits = 0;
    // Only digits count towards the limit; the sign and the decimal point do not.
    for (const QChar c : std::as_const(m_entry))
        digits += c.isDigit() ? 1 : 0;
    if (digits >= kMaxEntryDigits)
        return;
    m_entry += QChar(u'0' + digit);
    m_operandTyped = true;
}

void CalcEngine::typeDecimal()
{
    if (m_error)
        press(Button::ClearEntry);
    if (m_entry.isEmpty())
        m_entry = QStringLiteral("0");
    if (!m_entry.contains(u'.'))
        m_entry += u'.';
    m_operandTyped = true;
}

void CalcEngine::backspace()
{
    if (m_entry.isEmpty())
        return; // a result cannot be edited
    m_entry.chop(1);
    // The entry falls back to "0" and not to empty, because an empty entry would bring the older
    // m_shown back on display.
    if (m_entry.isEmpty() || m_entry == QLatin1String("-"))
        m_entry = QStringLiteral("0");
}

double CalcEngine::current() const
{
    if (m_error)
        return 0.0;
    if (!m_entry.isEmpty())
        return m_entry.toDouble();
    return m_shown;
}

double CalcEngine::value() const
{
    return current();
}

std::optional<double> CalcEngine::apply(Op op, double left, double right) const
{
    switch (op) {
    case Op::Add: return left + right;
    case Op::Subtract: return left - right;
    case Op::Multiply: return left * right;
    case Op::Divide:
        if (right == 0.0)
            return std::nullopt;
        return left / right;
    case Op::None: break;
    }
    return right;
}

void CalcEngine::setResult(double value)
{
    if (!std::isfinite(value)) {
        fail();
        return;
    }
    m_entry.clear();
    m_shown = value == 0.0 ? 0.0 : value; // no "-0"
}

bool CalcEngine::commit(std::optional<double> result)
{
    if (!result) {
        fail();
        return false;
    }
    // setResult() can itself fail on an overflow, so m_error is checked again before the value
    // becomes the accumulator.
    setResult(*result);
    if (m_error)
        return false;
    m_accumulator = *result;
    return true;
}

void CalcEngine::fail()
{
    m_error = true;
    m_entry.clear();
    m_shown = 0.0;
    m_pending = Op::None;
    m_operandTyped = false;
    m_lastOp = Op::None;
}

// Chains from left to right without precedence: in 2 + 3 x 4 =, the x key first commits 5, and "="
// then gives 20. With no operator waiting, the current number becomes the left side, and
// setResult() ends the typing so that the next digit starts a new number.
void CalcEngine::binaryOperator(Op op)
{
    const double operand = current();
    if (m_pending != Op::None && m_operandTyped) {
        if (!commit(apply(m_pending, m_accumulator, operand)))
            return;
    } else if (m_pending == Op::None) {
        m_accumulator = operand;
        setResult(operand);
    }
    // Pressing a second operator without a number in between replaces the first.
    m_pending = op;
    m_operandTyped = false;
}

void CalcEngine::equals()
{
    if (m_pending != Op::None) {
        // Without a right operand the left one is used twice: 5 + = gives 10.
        const double operand = m_operandTyped ? current() : m_accumulator;
        const std::optional<double> result = apply(m_pending, m_accumulator, operand);
        m_lastOp = m_pending;
        m_lastOperand = operand;
        m_pending = Op::None;
        m_operandTyped = false;
        // The commit comes last so that, after a failure, the cleared state left by fail() stands
        // and "=" has nothing to repeat.
        commit(result);
        return;
    }
    // "=" again repeats the last operation with the same operand: 2 x 2 = = gives 8.
    if (m_lastOp != Op::None) {
        // The left side is the number on display, so 2 x 3 = followed by 5 = gives 15.
        if (!commit(apply(m_lastOp, current(), m_lastOperand)))
            return;
    } else {
        setResult(current());
    }
    m_operandTyped = false;
}

// With an operator waiting, the percentage completes the operation: 200 + 10 % gives 220, 200 x 10
// % gives 20, and 50 / 20 % gives 5000 / 20 = 250. Without one the number is divided by 100.
// Clearing m_lastOp keeps a following "=" from repeating an older operation.
void CalcEngine::percent()
{
    const double operand = current();
    if (m_pending == Op::None) {
        setResult(operand / 100.0);
        m_operandTyped = false;
        return;
    }
    std::optional<double> result = 0.0;
    switch (m_pending) {
    case Op::Add: result = m_accumulator + m_accumulator * operand / 100.0; break;
    case Op::Subtract: result = m_accumulator - m_accumulator * operand / 100.0; break;
    case Op::Multiply: result = m_accumulator * operand / 100.0; break;
    case Op::Divide: result = apply(Op::Divide, m_accumulator * 100.0, operand); break;
    case Op::None: break;
    }
    m_pending = Op::None;
    m_lastOp = Op::None;
    m_operandTyped = false;
    commit(result);
}

void CalcEngine::unary(Button button)
{
    const double operand = current();
    if (button == Button::ChangeSign) {
        // A number being typed changes sign as text, so "1.50" becomes "-1.50" with its trailing
        // zero kept and typing can go on. A plain "0" gets no sign.
        if (!m_entry.isEmpty()) {
            if (m_entry.startsWith(u'-'))
                m_entry.remove(0, 1);
            else if (m_entry != QLatin1String("0"))
                m_entry.prepend(u'-');
        } else {
            setResult(-operand);
        }
        return;
    }
    if (button == Button::Sqrt && operand < 0.0) {
        fail();
        return;
    }
    if (button == Button::Invert && operand == 0.0) {
        fail();
        return;
    }
    // In 9 + 16 followed by the root key, the 4 replaces the 16, and "=" gives 13.
    setResult(button == Button::Sqrt ? std::sqrt(operand) : 1.0 / operand);
    // The result stands in for the operand being typed.
    m_operandTyped = true;
}

QString CalcEngine::displayText() const
{
    if (m_error)
        return QStringLiteral("Error");
    if (!m_entry.isEmpty())
        return m_entry;
    // Rounding affects only this text: with two decimals 1/3 shows as 0.33, while m_shown keeps
    // the full value for further arithmetic.
    return QString::number(m_shown, 'f', m_decimals);
}
