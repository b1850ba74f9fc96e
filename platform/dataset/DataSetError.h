#pragma once

#include <QString>

#include <stdexcept>

// Raised by the dataset engine where the family's datasets raised: an
// operation in the wrong state, an unknown field, a required field left
// empty, a failed fetch on Open. The text is meant for the user.
class DataSetError : public std::runtime_error
{
public:
    explicit DataSetError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};
