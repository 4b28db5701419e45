#pragma once
#include "documents/DocumentosAssinados.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <map>
#include <utility>
#include <vector>

class clsMoveStock;

namespace kvtest {

// A company with signing keys, one warehouse and the four production document types (each
// signed in its own series), material M (stock 100 at cost 2) and product P, and a production
// order OP1 (open, factor 1) of one phase that consumes 5 M and yields 2 P. The user is TESTE.
class ProducaoDb : public DocumentosAssinados {
protected:
    void SetUp() override;
    void TearDown() override;

    qint32 insere(const QString& tabela, const QString& chave, const Colunas& valores, db::Connection* c = nullptr);
    qint32 tipoProducao(const QString& codigo, bool saida, bool valor);
    qint32 novoProduto(const QString& ref, double stock, double custo);
    qint32 novaFase(qint32 ordem, int numero, int situacao = 0);
    void entrada(qint32 fase, qint32 produto, double qt, int origem = 0);
    void saida(qint32 fase, qint32 produto, double qt);
    double valor(const QString& sql, db::Connection* c = nullptr);
    QString texto(const QString& sql) { return coluna(sql); }

    // One unit on c (the fixture's connection when null): runs f and commits when it says true.
    bool unidade(const std::function<bool(db::Connection&)>& f, db::Connection* c = nullptr);
    // Order changes and phase changes as a station makes them, each one unit.
    bool mudaEstado(int de, int para, double factor = 1, QString* msg = nullptr, bool especial = false, db::Connection* c = nullptr,
                    bool forcar = false);
    bool mudaFase(int estOrdem, int de, int para, qint32 fase, QString* msg = nullptr, db::Connection* c = nullptr, bool forcar = false);
    // Writes a production document of kind tipoDoc for the phase (the completion screen's way).
    bool documento(int tipoDoc, qint32 fase, double qt = 0, QString* msg = nullptr, qint32* id = nullptr);
    // The signature of document id verifies against the test key.
    void assinaturaVerifica(qint32 id);

    QDate dia = QDate(2024, 5, 10);
    std::map<qint32, std::pair<qint32, qint32>> fases_; // phase -> its number and order
    qint32 a1 = 0, m = 0, p = 0, ordem = 0, fase = 0;
    qint32 tSaidaQt = 0, tEntradaQt = 0, tSaidaVal = 0, tEntradaVal = 0;
};

} // namespace kvtest
