#pragma once
#include "platform/Currency.h"
#include "platform/Resultado.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QVector>

namespace db {
class Connection;
}

// The production requirements calculator behind the production commands of listing scripts:
// a production sheet or order exploded level by level into a requirements table (the
// Z_NECESSIDADES format), and the resource, module, accessory and part summaries of products.
// One object per command. A sheet that consumes, further down, the product it yields is not
// descended into again: the branch stops there and the calculation's note names the product.
// Each operation answers its result and shows nothing; a database error met while the table is
// filled is thrown (db::DbError), as the script's block it runs under expects.
class cls2004ListaCalNec {
public:
    db::Connection* AdoCn = nullptr;
    QString sTabela;
    // The working date written in DtNecessidade; empty means today.
    QDate DataTrabalho;

    // The requirements table filled: the note of a branch stopped at a product that consumes
    // itself (empty when none), or why it was not (a refusal: the table's name, the sheet or the
    // order not found; the engine's failure making the table).
    platform::ResultadoDe<QString> ChamadaListador(qint16 iTipo, const QString& codFl, qint32 num, QString& tabela);
    platform::ResultadoDe<QString> CalculoNecessidades(qint16 iTipo, qint32 mId, const QString& codigo, qint16& tipoTabela, QString& nomeTabela,
                                                       bool& criaTab);
    platform::ResultadoDe<QString> CalculoNecessidadesOLD(qint16 iTipo, qint32 mId, const QString& codigo, qint16& tipoTabela, QString& nomeTabela);
    bool ValidaComposicao(qint32 idComposto, qint32 idCompoe);

    // The summaries: done, or what stopped them (a product without a sheet, a cycle, the
    // engine's failure under the step's text).
    platform::Resultado CriarResumoNecessidades(const QString& refProduto, Currency quantidade, QString& tabela);
    platform::Resultado CriarResumoModulos(QString& origem, QString& destino);
    platform::Resultado CriarResumoAcessorios(QString& origem, QString& destino);
    platform::Resultado CriarResumoPecas(QString& origem, QString& destino);

private:
    platform::ResultadoDe<QString> calcula(qint16 iTipo, qint32 mId, const QString& codigo, qint16 tipoTabela, QString& nomeTabela, bool criaTab,
                                           bool antigo);
    platform::Resultado CriarTabelaNecessidades(QString& nome);
    qint32 ObterIdRaiz(qint16 tipo, const QString& codigo);
    void InserirNecessidade(qint16 tipoRaiz, qint32 idRaiz, qint32 idNo, int nivel, qint32 idComposto, qint32 idCompoe, int item,
                            double qt, const QDate& data, qint32 idFase, qint32 faseMove);
    void ExplodirNo(qint32 raiz, qint32 produto, qint32 pai, int nivel, qint16 tipo, qint32 idRaiz, double qt, bool ordem);
    void marcaFolha(qint16 tipo, qint32 idRaiz, qint32 raiz, int nivel, qint32 pai, qint32 produto, double qt);
    QDate hoje() const { return DataTrabalho.isValid() ? DataTrabalho : QDate::currentDate(); }

    bool LerFichaTecnica(qint32 idProduto, QString& ref, QString& desc, QString& codFolha, Currency& factor);
    platform::Resultado ExplodirRecursos(qint32 idProduto, Currency a, Currency b);
    platform::Resultado RegistarNecessidade(qint32 id, Currency valor, int tipo);
    platform::Resultado ExplodirModulos(const QString& destino, qint32 refId, qint32 prodId, qint32 produto, Currency qt, int nivel);
    platform::Resultado ExplodirAcessorios(const QString& destino, qint32 refId, qint32 produto, Currency qt, int& nivel);
    platform::Resultado ExplodirPecas(const QString& destino, qint32 refId, qint32 produto, Currency qt, int& nivel);
    bool PercorrerComposicao(const QString& tabela, qint32 produto, QSet<qint32>& vistos);
    // The current branch of a recursive walk: false when the product is already on it (a
    // cycle, which ciclo names).
    bool entra(qint32 produto);
    void sai() { ramo_.removeLast(); }
    static QString ciclo(qint32 produto);

    QString tabela_;
    QString resumo_;
    QVector<qint32> ramo_;
    QString cicloVisto_; // the last cycle a requirements walk stopped at
};
