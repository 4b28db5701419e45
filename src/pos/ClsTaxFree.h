#pragma once
#include "platform/Currency.h"
#include "platform/Resultado.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <vector>

namespace db { class Connection; }

// Tax-free data of one sale to a traveller entitled to a VAT refund, from the start of one
// checkout to its end. Besides the data it takes the VAT out of the open account's order lines
// when the sale becomes tax-free with a deposit, and puts it back when it stops being tax-free
// (ProcessarAlteracao); each of these runs in one transaction on AdoCn (not owned) and leaves
// the lines as they were on a failure, its answer saying why. User-interface thread only.
class ClsTaxFree {
public:
    QString IdentCountryCode;
    QString IdentDocNumber;
    qint16 IdentDocType = 0;    // 0 passport, 1 other
    QDate DataNascimento;
    qint16 TransactionType = 0; // 0 VAT charged, 1 deposit (VAT off the lines), 2 neither
    Currency ValorDevolver;     // the VAT the last successful removal took off
    QString TaxRegNumber;
    QString ResidenceCountryCode;
    bool TaxFree = false;
    db::Connection* AdoCn = nullptr;
    QString Mesa;
    bool Alterou = false;       // the tax-free flag was switched on the customer picker

    // Every value back to empty; the birth date to the working date (the open till session's
    // date, today without one). AdoCn stays.
    void ClearALL();
    // Every value of the source but AdoCn; a null source changes nothing.
    void CopiarDe(const ClsTaxFree* origem);
    void CopiarDe(const ClsTaxFree& origem) { CopiarDe(&origem); }

    // Applies the tax-free state to the account's lines: tax-free with a deposit removes the
    // VAT (ValorDevolver takes the amount removed); tax-free otherwise touches nothing; not
    // tax-free restores the lines a removal left pending. Callers call it only when the flag
    // switched, so that removals and restores alternate. A failure says "REMOVER IVA: " or
    // "REPOR IVA: " and why, of the kind the connection gave it.
    // A line whose price is net of VAT keeps its prices and loses only its rate. The rate and
    // unit price are kept on the line; the second price and the exemption code the removal
    // replaced are kept here, so the restore must run on the object that removed.
    platform::Resultado ProcessarAlteracao(const QString& mesa);

    // The working date the tax-free data use.
    static QDate DataTrabalho();

private:
    // What a removal replaced that the line has no column to keep: its second price and its
    // exemption code, by line id.
    struct Reposicao {
        qlonglong linha;
        QVariant pvpLin, codIIva;
    };
    std::vector<Reposicao> reposicao_;

    platform::Resultado RemoverIVA(const QString& mesa, Currency& valor);
    platform::Resultado ReporIVA(const QString& mesa);
};
