/*
 * Writes the audit rows of the InfoBase table. The Log methods choose the area number, state and
 * texts of an event and pass them to escreve, which stamps the row with the date, the time and the
 * code of userFact(), so the user has to be set before anything is logged. escreve runs on the
 * connection AdoCn and, when an insert fails, lets verificaTabela find or create the table before
 * one more try. An event is normally one row, but an edited user takes five, and a document sent
 * to production adds one for each matching order.
 */
#include "users/clsControloLog.h"
#include "db/RotinasEstrutura.h"
#include "db/RotinasSQL.h"
#include "users/schema/Permissoes.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "platform/VbError.h"
#include "db/TipoFalha.h"
#include "db/cls2004MotorSQL.h"
#include "users/cls2004UserFact.h"

#include <QCoreApplication>
#include <QDateTime>
#include <cstdlib>

// Declared outside the namespace because the function is a global one; inside users this line
// would declare a different function.
void kravelo_schema_users_InfoBase(db::SchemaSet& s);

namespace users {

namespace {

// "00" format of a whole number.
QString doisDigitos(int v)
{
    // 7 gives 07, -5 gives -05 and 123 stays 123: the sign is set apart first so that it does not
    // count as one of the two digits.
    const QString d = QString::number(std::abs(v)).rightJustified(2, u'0');
    return v < 0 ? u'-' + d : d;
}

using platform::Falha;
using platform::Resultado;

const QString kSemLigacao = QStringLiteral("Ligação à Base dados não estabelecida(001).");
const QString kInfo = QStringLiteral("INFO(001):");

// Nine columns, matched by position: textoInsert and the SELECT in LogOrdemProducao must both give
// their values in this order.
const QString kInsert = QStringLiteral("INSERT INTO InfoBase (DataST, HoraSt, UserST,  LocalST, IdRefST, EstadoST, DescSt,  ValorST, ObsST ) ");

QString textoInsert(const db::Connection& cn, short local, int idRef, short estado, const QString& desc,
                    Currency valor, const QString& obs)
{
    const db::cls2004MotorSQL& m = cn.motor();
    QString sql = kInsert + QStringLiteral(" VALUES ( ");
    // Here the date and time are this machine's, written as quoted text; on the other engines they
    // are expressions that the server works out, so its clock counts.
    if (m.isJet()) {
        const QDateTime agora = QDateTime::currentDateTime();
        sql += DV2004RotinasBase::SQLTextoLiteral(agora.toString(QStringLiteral("yyyy-MM-dd"))) + QStringLiteral(", ")
             + DV2004RotinasBase::SQLTextoLiteral(agora.toString(QStringLiteral("HH:mm"))) + QStringLiteral(", ");
    } else {
        sql += m.DataServidorTexto() + QStringLiteral(", ") + m.HoraServidorTexto() + QStringLiteral(", ");
    }
    sql += DV2004RotinasBase::SQLTextoLiteral(userFact().CODIGO) + QStringLiteral(", ")
         + QString::number(local) + QStringLiteral(", ")
         + QString::number(idRef) + QStringLiteral(", ")
         + QString::number(estado) + QStringLiteral(", ")
         + DV2004RotinasBase::SQLTextoLiteral(desc) + QStringLiteral(", ")
         + valor.toString() + QStringLiteral(", ")
         + DV2004RotinasBase::SQLTextoLiteral(obs) + QStringLiteral(" ) ");
    return sql;
}

} // namespace

platform::Resultado clsControloLog::escreve(short local, int idRef, short estado, const QString& desc, Currency valor, const QString& obs)
{
    // Comes first because textoInsert already needs a live AdoCn to ask for its SQL dialect.
    if (!AdoCn || !AdoCn->IsOpen()) return Resultado::falha(Falha::Motor, kSemLigacao);
    QString sql;
    try {
        sql = textoInsert(*AdoCn, local, idRef, estado, desc, valor, obs);
    } catch (const platform::VbError& e) {
        // A text far beyond any column: refused like the database would refuse it.
        return Resultado::recusada(kInfo + e.description());
    }
    // Tolerant: a refused row must not abort the caller's transaction.
    long long n = AdoCn->ExecuteTolerant(sql);
    if (n < 0) {
        // Kept before verificaTabela runs, as that sends statements of its own on the same
        // connection. When the table cannot be made, this first failure is the one reported; when
        // the second try fails too, that newer one is.
        Resultado falhou = AdoCn->ultimaFalha();
        if (verificaTabela()) {
            n = AdoCn->ExecuteTolerant(sql);
            if (n < 0) falhou = AdoCn->ultimaFalha();
        }
        if (n < 0) return db::falhaDe(falhou, kInfo);
    }
    if (n != 1) return Resultado::recusada(QStringLiteral("Falha ao inserir registo(002)."));
    return {};
}

bool clsControloLog::verificaTabela()
{
    // True also when the table was there all along, so an insert that failed for another reason is
    // simply tried once more.
    if (DV2004RotinasBase::ExisteCampo(QStringLiteral("UserST"), QStringLiteral("InfoBase"), *AdoCn)) return true;
    // The log is the company's table, the owner's to make: a sale point's login would make it in
    // the work schema, where every sale point writes and no one reads it.
    if (!AdoCn->CriaNoEsquema()) return false;
    db::SchemaSet s;
    kravelo_schema_users_InfoBase(s);
    const db::TableDef* t = s.find(QStringLiteral("InfoBase"));
    if (!t) return false;
    for (const QString& sql : db::renderTable(*t, AdoCn->engine()))
        if (AdoCn->ExecuteTolerant(sql) < 0) return false;
    return true;
}

int clsControloLog::NumeroVersao()
{
    // 2.3.15 gives 20000 + 3000 + 15 = 23015, and a part that is missing or not a number counts as
    // 0. The parts stay distinct while the second is below 10 and the third below 1000.
    const QStringList p = QCoreApplication::applicationVersion().split(u'.');
    return p.value(0).toInt() * 10000 + p.value(1).toInt() * 1000 + p.value(2).toInt();
}

platform::Resultado clsControloLog::LogDocFacturacaoEsquecer(int id)
{
    // States 15 and 17 mean the same in areas 1 and 2, so a reader of the log needs the area, the
    // first argument, to know which kind of document the id belongs to.
    return escreve(1, id, 15, QStringLiteral("ESQUECER"), 0, {});
}

platform::Resultado clsControloLog::LogDocFacturacaoSituacao(int idDoc, short situacao)
{
    // The new situation goes into the value column while the state stays 16: situation 3 is stored
    // as state 16, value 3.
    return escreve(1, idDoc, 16, QStringLiteral("SITUAÇÃO"), Currency(int(situacao)), {});
}

platform::Resultado clsControloLog::LogDocFacturacao(short novoEstado, int id, Currency valor, const QString& descricao)
{
    return escreve(1, id, novoEstado, descricao, valor, {});
}

platform::Resultado clsControloLog::LogDocFaturacaoNewSign(int id, Currency valor)
{
    return LogDocFacturacao(17, id, valor, QStringLiteral("NOVA ASSINATURA"));
}

platform::Resultado clsControloLog::LogEncEncerradaProd(int id, const QString& notas)
{
    return escreve(1, id, 12, notas, 0, QStringLiteral("VALOR=0"));
}

platform::Resultado clsControloLog::LogDocCCorrenteEsquecer(int id)
{
    return escreve(2, id, 15, QStringLiteral("ESQUECER"), 0, {});
}

platform::Resultado clsControloLog::LogDocCCorrenteNewSign(int id)
{
    return escreve(2, id, 17, QStringLiteral("NOVA ASSINATURA"), 0, {});
}

platform::Resultado clsControloLog::LogDocCCorrente(short novoEstado, int id, Currency valor, const QString& descricao)
{
    return escreve(2, id, novoEstado, descricao, valor, {});
}

platform::Resultado clsControloLog::LogCliente(short operacao, int id, Currency valor, const QString& notas, const QString& obs)
{
    // escreve takes the id before the state, the reverse of this signature. Both are whole numbers
    // that convert into each other, so swapped arguments would still compile.
    return escreve(4, id, operacao, notas, valor, obs);
}

platform::Resultado clsControloLog::LogFornecedor(short operacao, int id, Currency valor, const QString& notas, const QString& obs)
{
    return escreve(5, id, operacao, notas, valor, obs);
}

platform::Resultado clsControloLog::LogTipoDocumento(short operacao, int id, Currency valor, const QString& notas, const QString& obs)
{
    return escreve(3, id, operacao, notas, valor, obs);
}

platform::Resultado clsControloLog::LogProduto(short operacao, int id, Currency valor, const QString& notas, const QString& obs)
{
    return escreve(6, id, operacao, notas, valor, obs);
}

platform::Resultado clsControloLog::LogEspecial(short operacao, const QString& notas, const QString& obs)
{
    // There is no document behind this event, so the program's version number fills the id column.
    return escreve(7, NumeroVersao(), operacao, notas, 0, obs);
}

platform::Resultado clsControloLog::LogBancario(int id, Currency valor, const QString& notas, const QString& obs)
{
    return escreve(8, id, 0, notas, valor, obs);
}

platform::Resultado clsControloLog::LogFTecnica(short operacao, int id, Currency valor, const QString& notas, const QString& obs)
{
    return escreve(9, id, operacao, notas, valor, obs);
}

platform::Resultado clsControloLog::LogOrdemProducao(short operacao, int id, Currency valor, const QString& notas, const QString& obs)
{
    // The document's own row first: its failure is the answer, never covered by the orders' rows.
    if (Resultado r = escreve(10, id, operacao, notas, valor, obs); !r || operacao != -2) return r;
    const QString etiqueta = QStringLiteral("(ER) LOG DOC PROD:");
    const db::cls2004MotorSQL& m = AdoCn->motor();
    // One statement copies each order of the document whose TipodestOrdem is 2 into the log, with
    // -2 as its area and the order's own id and state. It is reached only for operation -2, after
    // escreve has succeeded, so the table is known to exist.
    const QString sql = kInsert + QStringLiteral(" SELECT  ") + m.DataServidorTexto() + QStringLiteral(", ")
        + m.HoraServidorTexto() + QStringLiteral(", ") + DV2004RotinasBase::SQLTextoLiteral(userFact().CODIGO)
        + QStringLiteral(", -2, IdOrdem, EstadoOrdem, 'ENVIAR PRODUÇÃO', 0, ''  FROM OrdemProducao "
                         " WHERE TipodestOrdem = 2 AND IdEntidade = ")
        + QString::number(id);
    const long long n = AdoCn->ExecuteTolerant(sql);
    if (n < 0) return db::falhaDe(AdoCn->ultimaFalha(), etiqueta);
    // The document's own row is already written at this point; the refusal speaks only of the
    // orders.
    if (n == 0) return Resultado::recusada(QStringLiteral("LOG:Não foram encontradas ordens para o documento"));
    return {};
}

platform::Resultado clsControloLog::LogFicheiroCorte(short operacao, int id, Currency valor, const QString& notas, const QString& obs)
{
    return escreve(11, id, operacao, notas, valor, obs);
}

platform::Resultado clsControloLog::LogPostosTrabalho(long operacao, int id, Currency valor, const QString& notas, const QString& obs)
{
    // The state column is 16-bit: a larger operation number cannot be recorded.
    if (operacao < -32768 || operacao > 32767) return Resultado::recusada(kInfo + QStringLiteral("Overflow"));
    // The cast relies on the range test above: 40000 would otherwise wrap round and be stored as
    // -25536.
    return escreve(12, id, short(operacao), notas, valor, obs);
}

platform::Resultado clsControloLog::LogLinhaDoc(int id, Currency valor, const QString& notas, const QString& obs)
{
    return escreve(13, id, 0, notas, valor, obs);
}

platform::Resultado clsControloLog::LogListagem(short operacao, int numero, const QString& notas, const QString& obs)
{
    return escreve(14, numero, operacao, notas, Currency(int(DV2004CommonDlg::TipoListagensApp())), obs);
}

platform::Resultado clsControloLog::LogUserEditar(int idUser, short a, short b, const QString& t, const QString& notas, const QString& permissoes)
{
    // The string in four quarters, one a log row.
    constexpr int q = ::permissoes::Comprimento / 4;
    // Padded with blanks or cut to the full length, so the four pieces are equally long: 250
    // characters each at 1000 positions. The length has to be divisible by four, or the last
    // positions would not be logged.
    const QString p = permissoes.leftJustified(::permissoes::Comprimento, u' ', true);
    const QString pecas[5] = {p.mid(0, q), p.mid(q, q), p.mid(2 * q, q), p.mid(3 * q, q),
                              (doisDigitos(a) + doisDigitos(b) + t).left(250)};
    // a = 1 and b = 0 give the value 10, while the fifth piece starts with 0100.
    const Currency v(int(a) * 10 + int(b));
    // k is stored as the state, 0 to 3 for the quarters and 4 for the fifth piece; the other
    // events of area 15 start at 5. The loop stops at the first failure and does not remove the
    // rows already written.
    for (short k = 0; k < 5; ++k)
        if (Resultado r = escreve(15, idUser, k, notas, v, pecas[k]); !r) return r;
    return {};
}

platform::Resultado clsControloLog::LogUserAlterouSenha(int idUser, const QString& notas)
{
    return escreve(15, idUser, 5, notas, 0, QStringLiteral("Senha modificada"));
}

platform::Resultado clsControloLog::LogUserEliminado(int idUser, const QString& notas)
{
    return escreve(15, idUser, 6, notas, 0, QStringLiteral("Utizador foi eliminado"));
}
platform::Resultado clsControloLog::LogUserFalhasEntrada(int idUser, const QString& notas, const QString& posto)
{
    // The cut to 250 is made on the finished text, so the fixed words stay and a long posto loses
    // its end.
    return escreve(15, idUser, 7, notas.left(50), 0, (QStringLiteral("Entradas falhadas no posto ") + posto).left(250));
}
platform::Resultado clsControloLog::LogUserEsperaLevantada(int idUser, const QString& notas, const QString& posto)
{
    // State 8 is the counterpart of state 7: the same area and the same cuts, for the wait being
    // lifted.
    return escreve(15, idUser, 8, notas.left(50), 0, (QStringLiteral("Espera de entrada levantada no posto ") + posto).left(250));
}

// The id comes before the state here, unlike in LogDocFacturacao and LogDocCCorrente, so a call
// copied from those needs its arguments turned round.
platform::Resultado clsControloLog::LogTesouraria(int id, short novoEstado, Currency valor, const QString& notas, const QString& obs)
{
    return escreve(16, id, novoEstado, notas, valor, obs);
}

} // namespace users
