#pragma once
#include "platform/Currency.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace db {

class Connection;

// The rows of one query, read whole, with a current row (ADO style: EOF, MoveNext...).
// Field names are matched without regard to case. Typed readers follow the classic
// "read as text" habits: NULL reads "" (Text), 0 (numbers) or an invalid date.
class Recordset {
public:
    Recordset() = default;

    bool ok() const { return ok_; }
    const QString& error() const { return error_; }

    bool Eof() const { return pos_ < 0 || pos_ >= (long long)rows_.size(); }
    bool BOF() const { return pos_ < 0 || rows_.empty(); }
    bool isEmpty() const { return rows_.empty(); }
    int RecordCount() const { return int(rows_.size()); }
    int AbsolutePosition() const { return int(pos_); }
    void MoveFirst() { pos_ = 0; }
    void MoveNext() { if (pos_ < (long long)rows_.size()) ++pos_; }
    void MovePrevious() { if (pos_ >= 0) --pos_; }
    void MoveLast() { pos_ = rows_.empty() ? 0 : rows_.size() - 1; }
    void Move(int row) { pos_ = row; }

    int FieldCount() const { return int(names_.size()); }
    QString FieldName(int i) const { return names_.value(i); }
    int FieldIndex(const QString& name) const; // -1 when absent
    bool HasField(const QString& name) const { return FieldIndex(name) >= 0; }

    // Raw value of the current row; invalid QVariant when out of range or absent.
    QVariant Value(const QString& name) const;
    QVariant Value(int index) const;
    bool IsNull(const QString& name) const;
    // Text of a value: NULL "", numbers with "." and no trailing zeros, dates
    // "yyyy-MM-dd" (or "yyyy-MM-dd HH:mm:ss" when the time is not midnight).
    QString Text(const QString& name) const;
    QString Text(int index) const;
    double Dbl(const QString& name) const;
    long long Long(const QString& name) const;
    Currency Cur(const QString& name) const;
    bool Bool(const QString& name) const;     // non-zero number or "True"/"S"
    QDateTime Date(const QString& name) const; // invalid when NULL or unreadable

    // Rows held in memory (a screen's list shown through a grid made for query rows).
    static Recordset deValores(const QStringList& campos, std::vector<std::vector<QVariant>> linhas)
    {
        Recordset r;
        r.ok_ = true;
        r.names_ = campos;
        r.rows_ = std::move(linhas);
        return r;
    }

    static QString textOf(const QVariant& v);
    static Currency currencyOf(const QVariant& v);
    static QDateTime dateOf(const QVariant& v);

private:
    friend class Connection;
    bool ok_ = false;
    QString error_;
    QStringList names_;
    // Wide rows are read by name many times (made on the first look-up): each name as
    // written to its index when it is the first of its case-folded equals, and the
    // case-folded names to their first index.
    mutable QHash<QString, int> exactos_;
    mutable QHash<QString, int> indices_;
    std::vector<std::vector<QVariant>> rows_;
    long long pos_ = 0;
};

} // namespace db
