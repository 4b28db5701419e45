#pragma once
#include "platform/Currency.h"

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
// descended into again: the branch stops there and MsgErro names the product.
class cls2004ListaCalNec {
public:
    QString MsgErro;
    db::Connection* AdoCn = nullptr;
    QString sTabela;
    // The working date written in DtNecessidade; empty means today.
    QDate DataTrabalho;

    void ChamadaListador(qint16 iTipo, const QString& codFl, qint32 num, QString& tabela);
    bool CalculoNecessidades(qint16 iTipo, qint32 mId, const QString& codigo, qint16& tipoTabela, QString& nomeTabela, bool& criaTab);
    bool CalculoNecessidadesOLD(qint16 iTipo, qint32 mId, const QString& codigo, qint16& tipoTabela, QString& nomeTabela);
    bool ValidaComposicao(qint32 idComposto, qint32 idCompoe);

    bool CriarResumoNecessidades(const QString& refProduto, Currency quantidade, QString& tabela);
    bool CriarResumoModulos(QString& origem, QString& destino);
    bool CriarResumoAcessorios(QString& origem, QString& destino);
    bool CriarResumoPecas(QString& origem, QString& destino);

private:
    bool calcula(qint16 iTipo, qint32 mId, const QString& codigo, qint16 tipoTabela, QString& nomeTabela, bool criaTab, bool antigo);
    bool CriarTabelaNecessidades(QString& nome);
    qint32 ObterIdRaiz(qint16 tipo, const QString& codigo);
    void InserirNecessidade(qint16 tipoRaiz, qint32 idRaiz, qint32 idNo, int nivel, qint32 idComposto, qint32 idCompoe, int item,
                            double qt, const QDate& data, qint32 idFase, qint32 faseMove);
    void ExplodirNo(qint32 raiz, qint32 produto, qint32 pai, int nivel, qint16 tipo, qint32 idRaiz, double qt, bool ordem);
    void marcaFolha(qint16 tipo, qint32 idRaiz, qint32 raiz, int nivel, qint32 pai, qint32 produto, double qt);
    QDate hoje() const { return DataTrabalho.isValid() ? DataTrabalho : QDate::currentDate(); }

    bool LerFichaTecnica(qint32 idProduto, QString& ref, QString& desc, QString& codFolha, Currency& factor);
    bool ExplodirRecursos(qint32 idProduto, Currency a, Currency b);
    bool RegistarNecessidade(qint32 id, Currency valor, int tipo);
    bool ExplodirModulos(const QString& destino, qint32 refId, qint32 prodId, qint32 produto, Currency qt, int nivel);
    bool ExplodirAcessorios(const QString& destino, qint32 refId, qint32 produto, Currency qt, int& nivel);
    bool ExplodirPecas(const QString& destino, qint32 refId, qint32 produto, Currency qt, int& nivel);
    bool PercorrerComposicao(const QString& tabela, qint32 produto, QSet<qint32>& vistos);
    // The current branch of a recursive walk; true when the product is already on it.
    bool entra(qint32 produto);
    void sai() { ramo_.removeLast(); }

    QString tabela_;
    QString resumo_;
    QVector<qint32> ramo_;
};
