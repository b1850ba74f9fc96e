#pragma once

#include <QString>

#include <optional>

// The arithmetic of the desk calculator, without any widget, so that its
// rules can be checked on their own. It follows the usual desk-calculator
// conventions: operators chain left to right, "=" repeats the last
// operation, "a + b %" adds b percent of a, and a failed operation (division
// by zero, the root of a negative number) shows "Error" until a new number
// or Clear.
class CalcEngine
{
public:
    enum class Button {
        Digit0,
        Digit1,
        Digit2,
        Digit3,
        Digit4,
        Digit5,
        Digit6,
        Digit7,
        Digit8,
        Digit9,
        Decimal,
        Back,
        ClearEntry,
        Clear,
        Add,
        Subtract,
        Multiply,
        Divide,
        Percent,
        Sqrt,
        Invert,
        Equals,
        ChangeSign,
        MemClear,
        MemRecall,
        MemStore,
        MemAdd,
        MemSubtract
    };

    explicit CalcEngine(int decimals = 2);

    void press(Button button);

    // What the display shows: the number being typed as typed, otherwise
    // the value with the engine's decimals, or "Error".
    QString displayText() const;
    // The value shown (0 after an error).
    double value() const;
    bool hasError() const { return m_error; }
    bool hasMemory() const { return m_memory != 0.0; }
    double memory() const { return m_memory; }

    static Button digitButton(int digit);
    static bool isDigit(Button button);

private:
    enum class Op { None, Add, Subtract, Multiply, Divide };

    void typeDigit(int digit);
    void typeDecimal();
    void backspace();
    void binaryOperator(Op op);
    void equals();
    void percent();
    void unary(Button button);
    void memoryOperation(Button button);
    void setResult(double value);
    // Shows a computed result and carries it on as the accumulator; an
    // empty or non-finite result puts the calculator in its error state.
    bool commit(std::optional<double> result);
    void fail();
    // Empty on division by zero.
    std::optional<double> apply(Op op, double left, double right) const;
    double current() const;

    int m_decimals;
    QString m_entry;      // digits being typed; empty when not typing
    double m_shown = 0.0; // the value on display when not typing
    double m_accumulator = 0.0;
    Op m_pending = Op::None; // operator waiting for its right operand
    bool m_operandTyped = false;
    Op m_lastOp = Op::None; // for "=" pressed again
    double m_lastOperand = 0.0;
    double m_memory = 0.0;
    bool m_error = false;
};
