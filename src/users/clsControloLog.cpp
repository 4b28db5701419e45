#include "users/clsControloLog.h"
#include "db/RotinasEstrutura.h"
#include "db/RotinasSQL.h"
#include "users/schema/Permissoes.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "platform/VbError.h"
#include "db/cls2004MotorSQL.h"
#include "users/cls2004UserFact.h"

#include <QCoreApplication>
#include <QDateTime>
#include <cstdlib>

void kravelo_schema_users_InfoBase(db::SchemaSet& s);

namespace users {

namespace {

// "00" format of a whole number.
QString doisDigitos(int v)
{
    const QString d = QString::number(std::abs(v)).rightJustified(2, u'0');
    return v < 0 ? u'-' + d : d;
}

const QString kInsert = QStringLiteral("INSERT INTO InfoBase (DataST, HoraSt, UserST,  LocalST, IdRefST, EstadoST, DescSt,  ValorST, ObsST ) ");

QString textoInsert(const db::Connection& cn, short local, int idRef, short estado, const QString& desc,
                    Currency valor, const QString& obs)
{
    const db::cls2004MotorSQL& m = cn.motor();
    QString sql = kInsert + QStringLiteral(" VALUES ( ");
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

bool clsControloLog::escreve(short local, int idRef, short estado, const QString& desc, Currency valor, const QString& obs)
{
    Status = true;
    if (!AdoCn || !AdoCn->IsOpen()) {
        Status = false;
        Message = QStringLiteral("Ligação à Base dados não estabelecida(001).");
        return Status;
    }
    QString sql;
    try {
        sql = textoInsert(*AdoCn, local, idRef, estado, desc, valor, obs);
    } catch (const platform::VbError& e) {
        // A text far beyond any column: refused like the database would refuse it.
        Status = false;
        Message = QStringLiteral("INFO(001):") + e.description();
        return Status;
    }
    // Tolerant: a refused row must not abort the caller's transaction.
    long long n = AdoCn->ExecuteTolerant(sql);
    if (n < 0) {
        QString erro = AdoCn->lastError();
        if (verificaTabela()) {
            n = AdoCn->ExecuteTolerant(sql);
            if (n < 0) erro = AdoCn->lastError();
        }
        if (n < 0) {
            Status = false;
            Message = QStringLiteral("INFO(001):") + erro;
            return Status;
        }
    }
    if (n != 1) {
        Status = false;
        Message = QStringLiteral("Falha ao inserir registo(002).");
    }
    return Status;
}

bool clsControloLog::verificaTabela()
{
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
    const QStringList p = QCoreApplication::applicationVersion().split(u'.');
    return p.value(0).toInt() * 10000 + p.value(1).toInt() * 1000 + p.value(2).toInt();
}

bool clsControloLog::LogDocFacturacaoEsquecer(int id)
{
    return escreve(1, id, 15, QStringLiteral("ESQUECER"), 0, {});
}

bool clsControloLog::LogDocFacturacaoSituacao(int idDoc, short situacao)
{
    return escreve(1, idDoc, 16, QStringLiteral("SITUAÇÃO"), Currency(int(situacao)), {});
}

bool clsControloLog::LogDocFacturacao(short novoEstado, int id, Currency valor, const QString& descricao)
{
    return escreve(1, id, novoEstado, descricao, valor, {});
}

bool clsControloLog::LogDocFaturacaoNewSign(int id, Currency valor)
{
    return LogDocFacturacao(17, id, valor, QStringLiteral("NOVA ASSINATURA"));
}

bool clsControloLog::LogEncEncerradaProd(int id, const QString& notas)
{
    return escreve(1, id, 12, notas, 0, QStringLiteral("VALOR=0"));
}

bool clsControloLog::LogDocCCorrenteEsquecer(int id)
{
    return escreve(2, id, 15, QStringLiteral("ESQUECER"), 0, {});
}

bool clsControloLog::LogDocCCorrenteNewSign(int id)
{
    return escreve(2, id, 17, QStringLiteral("NOVA ASSINATURA"), 0, {});
}

bool clsControloLog::LogDocCCorrente(short novoEstado, int id, Currency valor, const QString& descricao)
{
    return escreve(2, id, novoEstado, descricao, valor, {});
}

bool clsControloLog::LogCliente(short operacao, int id, Currency valor, const QString& notas, const QString& obs)
{
    return escreve(4, id, operacao, notas, valor, obs);
}

bool clsControloLog::LogFornecedor(short operacao, int id, Currency valor, const QString& notas, const QString& obs)
{
    return escreve(5, id, operacao, notas, valor, obs);
}

bool clsControloLog::LogTipoDocumento(short operacao, int id, Currency valor, const QString& notas, const QString& obs)
{
    return escreve(3, id, operacao, notas, valor, obs);
}

bool clsControloLog::LogProduto(short operacao, int id, Currency valor, const QString& notas, const QString& obs)
{
    return escreve(6, id, operacao, notas, valor, obs);
}

bool clsControloLog::LogEspecial(short operacao, const QString& notas, const QString& obs)
{
    return escreve(7, NumeroVersao(), operacao, notas, 0, obs);
}

bool clsControloLog::LogBancario(int id, Currency valor, const QString& notas, const QString& obs)
{
    return escreve(8, id, 0, notas, valor, obs);
}

bool clsControloLog::LogFTecnica(short operacao, int id, Currency valor, const QString& notas, const QString& obs)
{
    return escreve(9, id, operacao, notas, valor, obs);
}

bool clsControloLog::LogOrdemProducao(short operacao, int id, Currency valor, const QString& notas, const QString& obs)
{
    const bool r = escreve(10, id, operacao, notas, valor, obs);
    if (operacao != -2) return r;
    if (!AdoCn || !AdoCn->IsOpen()) {
        Message = QStringLiteral("(ER) LOG DOC PROD:") + QStringLiteral("Ligação à Base dados não estabelecida(001).");
        return false;
    }
    const db::cls2004MotorSQL& m = AdoCn->motor();
    const QString sql = kInsert + QStringLiteral(" SELECT  ") + m.DataServidorTexto() + QStringLiteral(", ")
        + m.HoraServidorTexto() + QStringLiteral(", ") + DV2004RotinasBase::SQLTextoLiteral(userFact().CODIGO)
        + QStringLiteral(", -2, IdOrdem, EstadoOrdem, 'ENVIAR PRODUÇÃO', 0, ''  FROM OrdemProducao "
                         " WHERE TipodestOrdem = 2 AND IdEntidade = ")
        + QString::number(id);
    const long long n = AdoCn->ExecuteTolerant(sql);
    if (n < 0) {
        Message = QStringLiteral("(ER) LOG DOC PROD:") + AdoCn->lastError();
        return false;
    }
    if (n == 0) {
        Message = QStringLiteral("LOG:Não foram encontradas ordens para o documento");
        return false;
    }
    return true;
}

bool clsControloLog::LogFicheiroCorte(short operacao, int id, Currency valor, const QString& notas, const QString& obs)
{
    return escreve(11, id, operacao, notas, valor, obs);
}

bool clsControloLog::LogPostosTrabalho(long operacao, int id, Currency valor, const QString& notas, const QString& obs)
{
    // The state column is 16-bit: a larger operation number cannot be recorded.
    if (operacao < -32768 || operacao > 32767) {
        Status = false;
        Message = QStringLiteral("INFO(001):Overflow");
        return false;
    }
    return escreve(12, id, short(operacao), notas, valor, obs);
}

bool clsControloLog::LogLinhaDoc(int id, Currency valor, const QString& notas, const QString& obs)
{
    return escreve(13, id, 0, notas, valor, obs);
}

bool clsControloLog::LogListagem(short operacao, int numero, const QString& notas, const QString& obs)
{
    return escreve(14, numero, operacao, notas, Currency(int(DV2004CommonDlg::TipoListagensApp())), obs);
}

bool clsControloLog::LogUserEditar(int idUser, short a, short b, const QString& t, const QString& notas, const QString& permissoes)
{
    // The string in four quarters, one a log row.
    constexpr int q = ::permissoes::Comprimento / 4;
    const QString p = permissoes.leftJustified(::permissoes::Comprimento, u' ', true);
    const QString pecas[5] = {p.mid(0, q), p.mid(q, q), p.mid(2 * q, q), p.mid(3 * q, q),
                              (doisDigitos(a) + doisDigitos(b) + t).left(250)};
    const Currency v(int(a) * 10 + int(b));
    bool r = false;
    for (short k = 0; k < 5; ++k) {
        r = escreve(15, idUser, k, notas, v, pecas[k]);
        if (!r) break;
    }
    return r;
}

bool clsControloLog::LogUserAlterouSenha(int idUser, const QString& notas)
{
    return escreve(15, idUser, 5, notas, 0, QStringLiteral("Senha modificada"));
}

bool clsControloLog::LogUserEliminado(int idUser, const QString& notas)
{
    return escreve(15, idUser, 6, notas, 0, QStringLiteral("Utizador foi eliminado"));
}
bool clsControloLog::LogUserFalhasEntrada(int idUser, const QString& notas, const QString& posto)
{
    return escreve(15, idUser, 7, notas.left(50), 0, (QStringLiteral("Entradas falhadas no posto ") + posto).left(250));
}
bool clsControloLog::LogUserEsperaLevantada(int idUser, const QString& notas, const QString& posto)
{
    return escreve(15, idUser, 8, notas.left(50), 0, (QStringLiteral("Espera de entrada levantada no posto ") + posto).left(250));
}

bool clsControloLog::LogTesouraria(int id, short novoEstado, Currency valor, const QString& notas, const QString& obs)
{
    return escreve(16, id, novoEstado, notas, valor, obs);
}

} // namespace users
