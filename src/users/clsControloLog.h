#pragma once
#include "platform/Currency.h"

#include <QString>

namespace db { class Connection; }

namespace users {

// Audit trail of sensitive operations: one InfoBase row per event, stamped with the
// server's date and time and the current user's code (userFact().CODIGO).
//
// Create one for the operation, set AdoCn (the row joins the caller's transaction when one
// is open), call one Log method, test the result; on false read Message. A failed write
// never spoils the caller's transaction: whether the operation fails too is the caller's
// choice. The table is created (from its declaration) the first time a write misses it.
// Texts longer than their columns (DescST 50, ObsST 250) make the write fail.
class clsControloLog {
public:
    bool Status = false;
    QString Message;               // text of the last failed write; a success leaves it
    db::Connection* AdoCn = nullptr; // not owned

    bool LogDocFacturacaoEsquecer(int id);
    bool LogDocFacturacaoSituacao(int idDoc, short situacao);
    bool LogDocFacturacao(short novoEstado, int id, Currency valor, const QString& descricao);
    bool LogDocFaturacaoNewSign(int id, Currency valor);
    bool LogEncEncerradaProd(int id, const QString& notas);
    bool LogDocCCorrenteEsquecer(int id);
    bool LogDocCCorrenteNewSign(int id);
    bool LogDocCCorrente(short novoEstado, int id, Currency valor, const QString& descricao);
    bool LogCliente(short operacao, int id, Currency valor, const QString& notas, const QString& obs);
    bool LogFornecedor(short operacao, int id, Currency valor, const QString& notas, const QString& obs);
    bool LogTipoDocumento(short operacao, int id, Currency valor, const QString& notas, const QString& obs);
    bool LogProduto(short operacao, int id, Currency valor, const QString& notas, const QString& obs);
    // IdRefST is the program's version number (major x 10000 + minor x 1000 + revision).
    bool LogEspecial(short operacao, const QString& notas, const QString& obs);
    bool LogBancario(int id, Currency valor, const QString& notas, const QString& obs);
    bool LogFTecnica(short operacao, int id, Currency valor, const QString& notas, const QString& obs);
    // With operation -2 also one row (place -2) per production order of document id; the
    // result is then that step's: false when the document has no production order.
    bool LogOrdemProducao(short operacao, int id, Currency valor, const QString& notas, const QString& obs);
    bool LogFicheiroCorte(short operacao, int id, Currency valor, const QString& notas, const QString& obs);
    bool LogPostosTrabalho(long operacao, int id, Currency valor, const QString& notas, const QString& obs);
    bool LogLinhaDoc(int id, Currency valor, const QString& notas, const QString& obs);
    bool LogListagem(short operacao, int numero, const QString& notas, const QString& obs);
    // Five rows (states 0 to 4): the permission string in four pieces of 250, then
    // A and B as two digits each followed by T. Value A x 10 + B.
    bool LogUserEditar(int idUser, short a, short b, const QString& t, const QString& notas, const QString& permissoes);
    bool LogUserAlterouSenha(int idUser, const QString& notas);
    bool LogUserEliminado(int idUser, const QString& notas);
    // Logins refused past the free attempts, and a wait lifted by a supervisor; obs names the
    // sale point.
    bool LogUserFalhasEntrada(int idUser, const QString& notas, const QString& posto);
    bool LogUserEsperaLevantada(int idUser, const QString& notas, const QString& posto);
    bool LogTesouraria(int id, short novoEstado, Currency valor, const QString& notas, const QString& obs);

    // The version number LogEspecial writes, from the application's version "major.minor.revision".
    static int NumeroVersao();

private:
    bool escreve(short local, int idRef, short estado, const QString& desc, Currency valor, const QString& obs);
    bool verificaTabela();
};

} // namespace users
