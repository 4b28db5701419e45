#pragma once
#include <QString>
#include <stdexcept>

namespace platform {

// A run-time failure that base routines pass on to their caller's failure handler,
// carrying the classic error number (6 overflow, 5 invalid argument, 13 type mismatch...).
class VbError : public std::runtime_error {
public:
    enum : long { InvalidArgument = 5, Overflow = 6, TypeMismatch = 13, FileNotFound = 53 };
    VbError(long number, const QString& description)
        : std::runtime_error(description.toStdString()), number_(number), description_(description) {}
    long number() const { return number_; }
    const QString& description() const { return description_; }
    static VbError overflow() { return VbError(Overflow, QStringLiteral("Overflow")); }
    static VbError invalidArgument() { return VbError(InvalidArgument, QStringLiteral("Invalid procedure call or argument")); }
    static VbError typeMismatch() { return VbError(TypeMismatch, QStringLiteral("Type mismatch")); }

private:
    long number_;
    QString description_;
};

} // namespace platform
