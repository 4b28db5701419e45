#pragma once
#include "platform/Currency.h"
#include "platform/Resultado.h"

#include <QString>

namespace db { class Connection; }

namespace users {

// Audit trail of sensitive operations: one InfoBase row per event, stamped with the
// server's date and time and the current user's code (userFact().CODIGO).
//
// Create one for the operation, set AdoCn (the row joins the caller's transaction when one
// is open), call one Log method and read its result: a refusal (a text longer than its column,
// DescST 50 and ObsST 250, or the database's guard) or the engine's failure as the connection
// classed it, under the "INFO(001):" texts, the engine's words apart. A failed write never
// spoils the caller's transaction: whether the operation fails too is the caller's choice. The
// table is created (from its declaration) the first time a write misses it.
class clsControloLog {
public:
    db::Connection* AdoCn = nullptr; // not owned

    platform::Resultado LogDocFacturacaoEsquecer(int id);
    platform::Resultado LogDocFacturacaoSituacao(int idDoc, short situacao);
    platform::Resultado LogDocFacturacao(short novoEstado, int id, Currency valor, const QString& descricao);
    platform::Resultado LogDocFaturacaoNewSign(int id, Currency valor);
    platform::Resultado LogEncEncerradaProd(int id, const QString& notas);
    platform::Resultado LogDocCCorrenteEsquecer(int id);
    platform::Resultado LogDocCCorrenteNewSign(int id);
    platform::Resultado LogDocCCorrente(short novoEstado, int id, Currency valor, const QString& descricao);
    platform::Resultado LogCliente(short operacao, int id, Currency valor, const QString& notas, const QString& obs);
    platform::Resultado LogFornecedor(short operacao, int id, Currency valor, const QString& notas, const QString& obs);
    platform::Resultado LogTipoDocumento(short operacao, int id, Currency valor, const QString& notas, const QString& obs);
    platform::Resultado LogProduto(short operacao, int id, Currency valor, const QString& notas, const QString& obs);
    // IdRefST is the program's version number (major x 10000 + minor x 1000 + revision).
    platform::Resultado LogEspecial(short operacao, const QString& notas, const QString& obs);
    platform::Resultado LogBancario(int id, Currency valor, const QString& notas, const QString& obs);
    platform::Resultado LogFTecnica(short operacao, int id, Currency valor, const QString& notas, const QString& obs);
    // With operation -2 also one row (place -2) per production order of document id, after the
    // document's own: refused when the document has no production order.
    platform::Resultado LogOrdemProducao(short operacao, int id, Currency valor, const QString& notas, const QString& obs);
    platform::Resultado LogFicheiroCorte(short operacao, int id, Currency valor, const QString& notas, const QString& obs);
    platform::Resultado LogPostosTrabalho(long operacao, int id, Currency valor, const QString& notas, const QString& obs);
    platform::Resultado LogLinhaDoc(int id, Currency valor, const QString& notas, const QString& obs);
    platform::Resultado LogListagem(short operacao, int numero, const QString& notas, const QString& obs);
    // Five rows (states 0 to 4): the permission string in four pieces of 250, then
    // A and B as two digits each followed by T. Value A x 10 + B.
    platform::Resultado LogUserEditar(int idUser, short a, short b, const QString& t, const QString& notas, const QString& permissoes);
    platform::Resultado LogUserAlterouSenha(int idUser, const QString& notas);
    platform::Resultado LogUserEliminado(int idUser, const QString& notas);
    // Logins refused past the free attempts, and a wait lifted by a supervisor; obs names the
    // sale point.
    platform::Resultado LogUserFalhasEntrada(int idUser, const QString& notas, const QString& posto);
    platform::Resultado LogUserEsperaLevantada(int idUser, const QString& notas, const QString& posto);
    platform::Resultado LogTesouraria(int id, short novoEstado, Currency valor, const QString& notas, const QString& obs);

    // The version number LogEspecial writes, from the application's version "major.minor.revision".
    static int NumeroVersao();

private:
    platform::Resultado escreve(short local, int idRef, short estado, const QString& desc, Currency valor, const QString& obs);
    bool verificaTabela();
};

} // namespace users
