#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// A failure reported by the database or by the data layer itself. Handlers that change the
// database catch it, roll back and show what() to the user.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

} // namespace db
