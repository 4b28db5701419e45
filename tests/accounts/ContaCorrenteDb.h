#pragma once
#include "TesourariaDb.h"
#include "accounts/clsContaCorrente.h"
#include "accounts/clsFichaEntidade.h"
#include "accounts/clsPagamento.h"

#include <QDate>
#include <QString>

namespace kvtest {

// A company database in euros for the current-account tests: customers and suppliers, entries
// posted through the poster, each figure read back as a four-decimal text.
class ContaCorrenteDb : public TesourariaDb {
protected:
    void SetUp() override;

    qint32 novaEntidade(int tipo, const ValoresLinha& valores = {}); // 1 Cliente, other Fornecedor
    // A posting of kind k for the entity, dated d (issue and due), numbered n in type 1.
    LancamentoCC lancamento(int tipoEntidade, qint32 entidade, int k, Currency valor, qint32 numero,
                            const QDate& d = QDate(2024, 5, 10));
    // Posts it on the fixture's connection inside its own transaction; the new IdCC (0 on failure,
    // with the reason in erro_).
    qint32 lanca(const LancamentoCC& l);
    // "col=value|..." of an entry (amounts as four-decimal texts).
    QString entrada(qint32 idCC, const QStringList& colunas);
    QString entidade(int tipo, qint32 id, const QStringList& colunas);
    QString linha(const QString& sql, const QStringList& colunas, const QVariantList& v = {});
    // The tables a current-account write touches, for fault-injection runs.
    CadaFalha falhasCC(std::function<bool()> escrita);

    clsFichaEntidade ficha_;
    clsPagamento pag_;
    QString erro_;
};

} // namespace kvtest
