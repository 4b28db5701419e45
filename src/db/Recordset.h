#pragma once
#include "platform/Currency.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <iterator>
#include <mutex>
#include <utility>
#include <vector>

namespace db {

class Connection;

// The column names of a result, found by name without regard to case. A kept statement
// holds one for all its results, so a wide row's look-up table is made once per statement,
// not once per query.
class Colunas {
public:
    explicit Colunas(QStringList nomes, std::vector<bool> decimais = {})
        : nomes_(std::move(nomes)), decimais_(std::move(decimais)) {}
    Colunas(const Colunas&) = delete;
    Colunas& operator=(const Colunas&) = delete;
    const QStringList& nomes() const { return nomes_; }
    const std::vector<bool>& decimais() const { return decimais_; }
    int indice(QStringView nome) const; // the first of equal names; -1 when absent
    // A column the server typed as a decimal number whose values arrive as their exact text
    // (PostgreSQL's NUMERIC); SQLite's numbers arrive as numbers and need no mark.
    bool decimal(int i) const { return i >= 0 && size_t(i) < decimais_.size() && decimais_[size_t(i)]; }

    // A name as a hash key that ignores case.
    struct Chave {
        QStringView nome;
        friend bool operator==(Chave a, Chave b)
        {
            return a.nome.size() == b.nome.size() && (a.nome == b.nome || a.nome.compare(b.nome, Qt::CaseInsensitive) == 0);
        }
        friend size_t qHash(Chave c, size_t seed) noexcept;
    };

private:
    QStringList nomes_;
    std::vector<bool> decimais_;
    mutable std::once_flag feito_;
    mutable QHash<Chave, int> indices_; // wide rows only; keys view nomes_
};

// The rows of one query, read whole, with a current row (ADO style: EOF, MoveNext...).
// Field names are matched without regard to case. Typed readers follow the classic
// "read as text" habits: NULL reads "" (Text), 0 (numbers) or an invalid date. Asking by name
// for a column the result does not have throws DbError (3265) naming it; HasField asks first.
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

    int FieldCount() const { return cols_ ? int(cols_->nomes().size()) : 0; }
    QString FieldName(int i) const { return cols_ ? cols_->nomes().value(i) : QString(); }
    int FieldIndex(const QString& name) const; // -1 when absent
    bool HasField(const QString& name) const { return FieldIndex(name) >= 0; }
    // The column holds decimal numbers given as their exact text (see Colunas::decimal).
    bool FieldIsDecimal(int i) const { return cols_ && cols_->decimal(i); }
    // Those marks, one a column (rows handed on without their recordset keep them).
    std::vector<bool> Decimais() const { return cols_ ? cols_->decimais() : std::vector<bool>{}; }

    // Raw value of the current row; invalid QVariant past the last row or for an index out of
    // range; an absent name throws (see above).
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
    static Recordset deValores(const QStringList& campos, std::vector<std::vector<QVariant>> linhas,
                               std::vector<bool> decimais = {})
    {
        Recordset r;
        r.ok_ = true;
        r.cols_ = std::make_shared<const Colunas>(campos, std::move(decimais));
        r.rows_ = std::move(linhas);
        return r;
    }

    // The current row of another recordset alone, its columns shared (empty past its last row).
    static Recordset deLinha(const Recordset& de)
    {
        Recordset r;
        r.ok_ = de.ok_;
        r.cols_ = de.cols_;
        if (const std::vector<QVariant>* l = de.LinhaDados(int(de.pos_))) r.rows_.push_back(*l);
        return r;
    }

    // Rows added at the end (rows read by pages), of the same fields.
    void AcrescentaLinhas(std::vector<std::vector<QVariant>>&& linhas)
    {
        if (rows_.empty()) rows_ = std::move(linhas);
        else rows_.insert(rows_.end(), std::make_move_iterator(linhas.begin()), std::make_move_iterator(linhas.end()));
    }
    // Row i's values, by its place in the result (not the current row); null past the last.
    const std::vector<QVariant>* LinhaDados(int i) const { return i >= 0 && size_t(i) < rows_.size() ? &rows_[size_t(i)] : nullptr; }
    // The rows taken out whole (the recordset is left empty), not copied.
    std::vector<std::vector<QVariant>> TiraLinhas()
    {
        pos_ = 0;
        return std::exchange(rows_, {});
    }

    static QString textOf(const QVariant& v);
    static Currency currencyOf(const QVariant& v);
    static QDateTime dateOf(const QVariant& v);

private:
    friend class Connection;
    bool ok_ = false;
    QString error_;
    std::shared_ptr<const Colunas> cols_;
    std::vector<std::vector<QVariant>> rows_;
    long long pos_ = 0;
};

} // namespace db
