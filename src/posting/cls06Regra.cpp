/*
 * Loads numbered rules from a table and runs them as a small program in which each result decides
 * the next rule. A rule's statement yields a row count, the count is compared with the expected
 * result, and the outcome continues, jumps, stops or asks the operator. Statements run in a
 * partial transaction inside the caller's, so a failing one is undone alone and then reported as
 * an error. Questions are not shown while a transaction is open: the run stops with the question
 * pending, Perguntar gets the answer, and a new run finds it by rule number. Rules must be loaded
 * before they are validated.
 */
#include "posting/cls06Regra.h"
#include "base/RotinasDialogos.h"
#include "db/Connection.h"
#include "db/DocumentosAssinados.h"
#include "db/LigacaoUtilizador.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "db/TipoFalha.h"
#include "platform/Val.h"
#include "platform/VbError.h"

#include <QObject>
#include <QVariant>
#include <cmath>

using platform::ResultadoDe;

namespace {

const QString kRegraTitulo = QStringLiteral("Dorvamelix");

// Reads a column as a whole number, refusing what lies outside plus or minus 2147483647. Under the
// default rounding mode halves go to the even number, so 2.5 gives 2 and 3.5 gives 4.
qint64 regraNumero(const db::Recordset& rs, const char* coluna)
{
    const double v = platform::Val(rs.Text(QString::fromLatin1(coluna)));
    if (!std::isfinite(v) || std::fabs(v) > 2147483647.0) throw platform::VbError::overflow();
    return qint64(std::nearbyint(v));
}

// An order number of a slot or of a jump: 16 bits.
int regraOrdem(qint64 v)
{
    if (v > 32767 || v < -32768) throw platform::VbError::overflow();
    return int(v);
}

// The rule's statement failed: its error as the connection classed it (read before the
// rollback, which may fail in turn), or told in the words given, of that failure's kind.
db::DbError regraErro(const db::Connection& cn, const QString& erro, const QString& sql, const platform::Resultado& classe = {})
{
    const platform::Resultado f = classe.ok() ? cn.ultimaFalha() : classe;
    const platform::Resultado r = classe.ok() ? f : platform::Resultado::falha(f.tipo(), erro, f.textoMotor());
    return db::DbError(cn.lastErrorNumber(), erro, sql, r);
}

// The rule runs on the sale's own connection (it must see the sale's rows): its session is
// found as it was before, or the rule is given up with the sale, saying so.
void regraConfereSessao(db::Connection& cn, db::Transaccao& parte, const QString& antes, const QString& descricao, const QString& sql)
{
    if (db::estadoSessao(cn) == antes) return;
    parte.Rollback();
    db::limpaSessao(cn);
    throw db::DbError(-1, db::mensagemSessaoMudada(descricao), sql);
}

// The rule's own statement: a failure gives it up alone, never the caller's transaction.
db::Recordset regraAbre(db::Connection& cn, const QString& sql, const QString& descricao = {})
{
    const QString antes = db::estadoSessao(cn);
    db::Transaccao parte(cn, db::Transaccao::Partial);
    // The lambda limits SQLUtilizador to the statement itself; it is gone before the error is
    // read, the session compared or the part committed.
    db::Recordset rs = [&] {
        db::SQLUtilizador utilizador(cn);
        return cn.OpenRecordset(sql);
    }();
    if (!rs.ok()) {
        // Built before the rollback, while the connection still holds this statement's failure.
        const db::DbError e = regraErro(cn, cn.lastError(), sql);
        parte.Rollback();
        throw e;
    }
    regraConfereSessao(cn, parte, antes, descricao, sql);
    if (!parte.Commit()) throw regraErro(cn, cn.lastError(), sql);
    return rs;
}

// Same course as regraAbre for statements that return no rows; the answer is the affected row
// count, and a negative one means failure.
long long regraExecuta(db::Connection& cn, const QString& sql, const QString& descricao)
{
    const QString antes = db::estadoSessao(cn);
    db::Transaccao parte(cn, db::Transaccao::Partial);
    const long long n = [&] {
        db::SQLUtilizador utilizador(cn);
        return cn.Execute(sql);
    }();
    if (n < 0) {
        const QString erro = cn.lastError();
        db::DbError e = regraErro(cn, erro, sql);
        parte.Rollback();
        // A signed document's refusal, told with the document the statement reached.
        if (db::recusaAssinado(erro)) e = regraErro(cn, db::mensagemAssinadoComando(cn, erro, sql), sql, e.resultado());
        throw e;
    }
    regraConfereSessao(cn, parte, antes, descricao, sql);
    if (!parte.Commit()) throw regraErro(cn, cn.lastError(), sql);
    return n;
}

// Decides whether a rule passed. With an expected result of 0, type 0 passes when no row was found
// and type 2 passes when at least one was. Type 6 passes whatever the count, and an unknown type
// fails.
bool regraCompara(long long contagem, long long resultado, int tipo)
{
    switch (tipo) {
    case 0: return contagem == resultado;
    case 1: return contagem != resultado;
    case 2: return contagem > resultado;
    case 3: return contagem >= resultado;
    case 4: return contagem < resultado;
    case 5: return contagem <= resultado;
    case 6: return true;
    default: return false;
    }
}

// "$[[column]]" placeholders from the first row of a SELECT. A missing column or a NULL value
// ends the substitution there. Inserted values are not searched again.
QString regraPreenche(QString msg, const db::Recordset& rs)
{
    qsizetype desde = 0;
    for (;;) {
        const qsizetype a = msg.indexOf(QStringLiteral("$[["), desde);
        if (a < 0) break;
        const qsizetype b = msg.indexOf(QStringLiteral("]]"), a + 3);
        if (b < 0) break;
        const QString nome = msg.mid(a + 3, b - a - 3);
        if (!rs.HasField(nome) || rs.IsNull(nome)) break;
        const QString valor = rs.Text(nome);
        const QString marca = QStringLiteral("$[[") + nome + QStringLiteral("]]");
        // Every occurrence of this placeholder, left to right, each value skipped over.
        qsizetype p = a;
        while ((p = msg.indexOf(marca, p)) >= 0) {
            msg.replace(p, marca.size(), valor);
            p += valor.size();
        }
        // Continues after the inserted value, so a value that itself contains a mark does not keep
        // the loop turning here.
        desde = a + valor.size();
    }
    return msg;
}

} // namespace

cls06Regra::cls06Regra() { reset(); }

void cls06Regra::reset()
{
    // Slot 0 exists from the start, empty and not marked as loaded, so a validation without rules
    // finds nothing to run and answers true.
    regras_.assign(1, Regra{});
    mensagens_.clear();
    Activa = false;
}

// Messages are counted from 1 for the caller and from 0 in the list; a number outside the range
// gets a fixed text instead of an error.
QString cls06Regra::MsgTitulo(int n) const
{
    if (n < 1 || n > NumeroMsg()) return QStringLiteral("FALHA NA MENSAGEM VINDA DA REGRA");
    return mensagens_[size_t(n - 1)].first;
}

QString cls06Regra::MsgErro(int n) const
{
    if (n < 1 || n > NumeroMsg()) return QStringLiteral("Sem mensagem para mostrar");
    return mensagens_[size_t(n - 1)].second;
}

void cls06Regra::PrepararValidacao()
{
    mensagens_.clear();
}

void cls06Regra::PreencherReservados(QStringList& lista)
{
    lista = {QStringLiteral("N/D"), QStringLiteral("Livre")};
}

// Without an owner, or with an owner whose BaseDados property is missing or blank, the table is
// the plain Regra of the current database.
QString cls06Regra::nomeTabela() const
{
    if (!dono_) return QStringLiteral("Regra");
    const QVariant v = dono_->property("BaseDados");
    const QString base = v.isValid() ? v.toString().trimmed() : QString();
    if (base.isEmpty()) return QStringLiteral("Regra");
    // The other database (a schema on PostgreSQL, an attached file on SQLite) as a quoted name.
    return u'"' + QString(base).replace(u'"', QStringLiteral("\"\"")) + QStringLiteral("\".Regra");
}

// A place of 0 or less is not looked up: the answer is false, which means no rules and not a
// failure.
ResultadoDe<bool> cls06Regra::LoadRegrasLivres(int local)
{
    if (local > 0) return CarregarRegras(local);
    Activa = false;
    return false;
}

// Answers true when at least one active rule was loaded and false when there is none. An error
// part way empties the list again, so no half-loaded set remains.
ResultadoDe<bool> cls06Regra::CarregarRegras(int local)
{
    reset();
    try {
        if (!adoCn_) throw db::DbError(3704, QStringLiteral("Operation is not allowed when the object is closed."));
        const db::Recordset rs = regraAbre(*adoCn_, QStringLiteral("SELECT * FROM %1  WHERE LocalRegra = %2 AND ActivaRegra = 1  ORDER BY OrdemRegra ")
                                                   .arg(nomeTabela()).arg(local));
        if (rs.Eof()) return false;
        for (db::Recordset r = rs; !r.Eof(); r.MoveNext()) {
            const qint64 n = regraNumero(r, "OrdemRegra");
            if (n < 0) throw platform::VbError(9, QStringLiteral("Subscript out of range"));
            const int i = regraOrdem(n);
            // The order number is the index, so orders 10 and 20 leave the slots between them
            // unloaded, and ValidarRegras steps over those. Two rules with the same order share a
            // slot and the one read later stays.
            if (size_t(i) >= regras_.size()) regras_.resize(size_t(i) + 1);
            Regra& g = regras_[size_t(i)];
            g = Regra{};
            g.carregada = true;
            g.descricao = r.Text(QStringLiteral("DescRegra")).trimmed();
            g.usoCodigo = int(regraNumero(r, "UsoRegra"));
            g.sql = DV2004RotinasBase::RepoeApostrofos(r.Text(QStringLiteral("TSQLRegra")).trimmed());
            g.mensagem = r.Text(QStringLiteral("MsgRegra")).trimmed();
            const qint64 falha = regraNumero(r, "FalhaRegra");
            // FalhaRegra chooses one reaction: 1 collects the message, 2 asks whether to continue,
            // and other values do neither.
            g.recolheMensagem = falha == 1;
            g.perguntaContinuar = falha == 2;
            g.resultado = regraNumero(r, "ResultRegra");
            g.tipoResultado = int(regraNumero(r, "TipoResRegra"));
            g.ok = regraNumero(r, "OkRegra");
            g.okNext = regraNumero(r, "OkNextRegra");
            g.err = regraNumero(r, "ErrRegra");
            g.errNext = regraNumero(r, "ErrNextRegra");
            // SNRegra is read only for rules of use 5; for other uses its content does not matter.
            g.confirmar = g.usoCodigo == 5 && regraNumero(r, "SNRegra") == 1;
        }
        Activa = true;
        return true;
    } catch (const std::exception& e) {
        reset();
        return db::falhaDe(e, QStringLiteral("ERRO GRAVE A CARREGAR REGRAS:"));
    }
}

// Use 0 serves both operations 1 and 2; any other use serves only the operation of the same
// number.
bool cls06Regra::serve(const Regra& r, int operacao) const
{
    return r.usoCodigo == operacao || ((operacao == 1 || operacao == 2) && r.usoCodigo == 0);
}

// An empty answer means the question had to wait because a transaction is open, where waiting for
// the operator would hold its locks. An answer given earlier through Perguntar is used first.
std::optional<bool> cls06Regra::resposta(const Pergunta& p)
{
    if (const auto r = respostas_.find(p.regra); r != respostas_.end()) return r->second;
    if (db::Transaccao::UnidadeAberta()) {
        pendente_ = p;
        return std::nullopt;
    }
    return DV2004RotinasBase::MostraInfo(p.texto, kRegraTitulo, p.tipo, 0, p.segundosNao, 0);
}

// Shows the question left by a stopped validation and remembers the answer under the rule's
// number, so that the next run passes that point. It answers false when nothing was pending. Call
// it once the transaction has ended.
bool cls06Regra::Perguntar()
{
    if (!pendente_) return false;
    const Pergunta p = *pendente_;
    pendente_.reset();
    respostas_[p.regra] = DV2004RotinasBase::MostraInfo(p.texto, kRegraTitulo, p.tipo, 0, p.segundosNao, 0);
    return true;
}

// Remembered answers outlive a validation, so they must be dropped before the same object judges
// another operation, or old answers would be applied to it.
void cls06Regra::EsquecerRespostas()
{
    respostas_.clear();
    pendente_.reset();
}

// True lets the operation go on. False means that a rule stopped it or that a question is pending,
// and pendente_ tells the two apart; errors come back as a failure. A repeated run starts from the
// first rule again, with the answers kept in respostas_.
ResultadoDe<bool> cls06Regra::ValidarRegras(int operacao, qint32 id, const QString& codigo, const QString& utilizador)
{
    pendente_.reset();
    if (InicioValidacao) InicioValidacao();
    lastRegra_ = 0;
    bool resultado = true;
    try {
        const int ultimo = int(regras_.size()) - 1;
        int i = 0;
        while (i <= ultimo && !(regras_[size_t(i)].carregada && serve(regras_[size_t(i)], operacao))) ++i;
        int passos = 0;
        while (i >= 0 && i <= ultimo) {
            const Regra& r = regras_[size_t(i)];
            if (!r.carregada) { ++i; continue; }
            lastRegra_ = i;
            if (!serve(r, operacao)) { ++i; continue; }
            if (const QString recusa = db::recusaRegraDono(*adoCn_); !recusa.isEmpty())
                throw db::DbError(-1, recusa, r.sql, platform::Resultado::recusada(recusa));
            // Going backwards takes a jump, and only a rule that serves can jump, so counting the
            // serving rules is enough to end an endless cycle.
            if (++passos > MaximoPassos)
                throw platform::VbError(28, QStringLiteral("As regras repetem-se sem fim (mais de %1 passos).").arg(MaximoPassos));
            QString descricao = r.descricao;
            if (AntesRegra) AntesRegra(descricao);
            QString mensagem = r.mensagem;
            bool passou = true;
            bool correu = true;
            if (r.confirmar) {
                const std::optional<bool> sim = resposta({i, r.descricao + QStringLiteral("\r\nConfirma esta operação?"), 3, 0});
                if (!sim) {
                    resultado = false;
                    break;
                }
                // A "no" to the confirmation skips the statement but does not fail the rule:
                // passou stays true and the OK route below is followed.
                correu = *sim;
            }
            if (correu) {
                QString sql = r.sql;
                sql.replace(QStringLiteral("![I]"), QString::number(id)).replace(QStringLiteral("![i]"), QString::number(id));
                sql.replace(QStringLiteral("![c]"), DV2004RotinasBase::SQLTexto(codigo)).replace(QStringLiteral("![C]"), DV2004RotinasBase::SQLTexto(codigo));
                sql.replace(QStringLiteral("![u]"), DV2004RotinasBase::SQLTexto(utilizador)).replace(QStringLiteral("![U]"), DV2004RotinasBase::SQLTexto(utilizador));
                sql = sql.trimmed();
                long long contagem = 0;
                // A text starting with SELECT and a space is judged by its number of rows, and its
                // first row fills the message. Any other text is executed and judged by the rows
                // it affected.
                if (sql.left(7).toUpper() == u"SELECT ") {
                    const db::Recordset rs = regraAbre(*adoCn_, sql, r.descricao);
                    contagem = rs.RecordCount();
                    if (contagem > 0) mensagem = regraPreenche(mensagem, rs);
                } else {
                    contagem = regraExecuta(*adoCn_, sql, r.descricao);
                }
                passou = regraCompara(contagem, r.resultado, r.tipoResultado);
            }
            bool parar = false;
            if (!passou) {
                if (r.recolheMensagem) mensagens_.emplace_back(r.descricao, mensagem);
                // With err at 1 or another value except 0, a failed rule only steers the run and
                // leaves the result true. With 0 it ends the run, unless the operator chooses to
                // continue.
                if (r.err == 1) {
                    ++i;
                    continue;
                }
                if (r.err != 0) {
                    // A jump target of 0 or less falls back to the next rule. A target past the
                    // last rule ends the loop with the result as it stands.
                    i = r.errNext > 0 ? regraOrdem(r.errNext) : i + 1;
                    continue;
                }
                std::optional<bool> continua = false;
                if (r.perguntaContinuar)
                    continua = resposta({i, r.descricao + QStringLiteral("\r\n") + mensagem + QStringLiteral("\r\nContinua?"), 5, 3});
                if (!continua) {
                    resultado = false;
                    break;
                }
                // A "yes" sends the failed rule along the OK route, so its ok and okNext decide
                // what follows.
                if (*continua) {
                    passou = true;
                } else {
                    resultado = false;
                    parar = true;
                }
            }
            if (parar) break;
            // With ok at 0 a passed rule ends the run at once with the result still true; later
            // rules are not looked at.
            if (r.ok == 0) break;
            i = r.ok == 1 || r.okNext <= 0 ? i + 1 : regraOrdem(r.okNext);
        }
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("ERRO GRAVE A VALIDAR REGRAS:"));
    }
    if (FimValidacao) FimValidacao();
    return resultado;
}
