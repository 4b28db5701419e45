// The commands of the listing-script language: REPEAT, NUMERA, PLANO, SEQDT, GETENC, MAPACTB
// and the production commands. Each reports its own failure (except the production ones,
// whose errors reach the processor) and never sets the run's error flag.
#include "base/RotinasDialogos.h"
#include "db/Direitos.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasEstrutura.h"
#include "db/RotinasSQL.h"
#include "listings/Cls2019ListaCtb.h"
#include "listings/ListaScriptComum.h"
#include "listings/cls2004ListaCalNec.h"
#include "listings/cls2004ListaFazSQL.h"
#include "platform/Format.h"
#include "platform/Val.h"
#include "platform/VbError.h"

#include <cmath>

using namespace listascript;
using DV2004RotinasBase::SQLTexto;

namespace {

QString numero(long long n) { return QString::number(n); }

// A whole-day date read from a column: its date value, or its text read as a date (empty: today).
QDate dataDe(const db::Recordset& rs, const QString& coluna)
{
    const QDateTime d = rs.Date(coluna);
    if (d.isValid()) return d.date();
    return DV2004RotinasBase::TextoParaData(rs.Text(coluna)).date();
}

// Units follow the DateAdd letters in either case, so "m" is months and "n" minutes; "y", "d" and
// "w" each add plain days, "ww" adds seven. Qt clamps month steps to the last day: 31 January plus
// one "m" gives 28 or 29 February. An unknown unit throws, which the command's handler turns into
// a notice.
QDateTime somaUnidade(const QDateTime& d, const QString& unidade, qint64 n)
{
    const QString u = unidade.toLower();
    if (u == u"yyyy") return d.addYears(int(n));
    if (u == u"q") return d.addMonths(int(n * 3));
    if (u == u"m") return d.addMonths(int(n));
    if (u == u"y" || u == u"d" || u == u"w") return d.addDays(n);
    if (u == u"ww") return d.addDays(n * 7);
    if (u == u"h") return d.addSecs(n * 3600);
    if (u == u"n") return d.addSecs(n * 60);
    if (u == u"s") return d.addSecs(n);
    throw platform::VbError::invalidArgument();
}

// Cuts the moment to the unit's precision for the period columns: with "d", 14:30 on 5 March 2024
// becomes 2024-03-05.
QString textoUnidade(const QDateTime& d, const QString& unidade)
{
    const QString u = unidade.toLower();
    if (u == u"s") return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (u == u"m") return d.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    if (u == u"d") return d.toString(QStringLiteral("yyyy-MM-dd"));
    return {};
}

} // namespace

// ---- REPEAT, NUMERA -----------------------------------------------------------------------

void cls2004ListaFazSQL::ProcessarRepeticao(const QString& corpo, const QString& tabela, db::Connection& cn)
{
    // The query supplies both the data and the target column names: column 0 is a text, column 1 a
    // whole number, column 2 how many copies to write. A row ('A', 7, 3) inserts ('A', 7, 1),
    // ('A', 7, 2) and ('A', 7, 3) under those same three names, so the script must alias its
    // columns to match the table.
    try {
        db::Recordset rs = cn.Query(cn.motor().TraduzScript(corpo));
        // Thrown inside the try, so a short query ends as a notice with the script's text; columns
        // past the third are ignored.
        if (rs.FieldCount() < 3) throw db::DbError(-1, QStringLiteral("A consulta tem de dar três colunas."), corpo);
        for (; !rs.Eof(); rs.MoveNext()) {
            // Everything but the counter is the same for all copies of a row, so the statement is
            // built once and left open for the last value.
            const QString cabeca = QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" ( ") + rs.FieldName(0) + QStringLiteral(", ") +
                                   rs.FieldName(1) + QStringLiteral(", ") + rs.FieldName(2) + QStringLiteral(" ) ") + QStringLiteral(" VALUES ( ") +
                                   SQLTexto(aparaBrancos(rs.Text(0))) + QStringLiteral(", ") + numero(inteiro(rs.Text(1))) + QStringLiteral(", ");
            const qint16 vezes = inteiro16(rs.Text(2));
            // The test i > 0 ends the loop when the count is 32767: the 16-bit counter then wraps
            // to a negative number, which would still be <= vezes and never stop. A zero or
            // negative count writes nothing.
            for (qint16 i = 1; i <= vezes && i > 0; ++i) {
                cn.Exec(cabeca + numero(i) + QStringLiteral(" ) "));
                linhaEscrita();
            }
        }
    } catch (const std::exception& e) {
        // The handler takes std::exception only. Cancelamento has no base class, so a cancel
        // raised with it passes through here and is not recorded as a failed command.
        avisos_.push_back(falhaComando(QStringLiteral("Falha ao processar repetição."), e));
    }
}

void cls2004ListaFazSQL::ProcessarNumeracao(const QString& corpo, const QString& argumento, db::Connection& cn)
{
    // Gives each row of the query a page and a line within its group, then pads the group's last
    // page. With 3 lines per page, a group of four rows gets 1/1, 1/2, 1/3 and 2/1, and filler
    // rows are inserted for 2/2 and 2/3. The query must deliver a group's rows together and in
    // print order, since a change of group number restarts the count.
    try {
        // The argument is the table name, a space and the lines per page, as in "Z_X 20".
        const int sp = argumento.indexOf(u' ');
        const QString tabela = sp < 0 ? argumento : aparaBrancos(argumento.left(sp));
        const qint16 porPagina = sp < 0 ? qint16(0) : inteiro16(argumento.mid(sp + 1));
        db::Recordset rs = cn.Query(cn.motor().TraduzScript(corpo));
        // An empty result has nothing to number and leaves without a notice, before the column
        // count is looked at.
        if (rs.Eof()) return;
        if (rs.FieldCount() < 4) throw db::DbError(-1, QStringLiteral("A consulta tem de dar quatro colunas."), corpo);
        // The order is group, row key, page, line; the names are reused in the UPDATE and INSERT
        // below, so they must be columns of the target table.
        const QString cGrupo = rs.FieldName(0), cChave = rs.FieldName(1), cPagina = rs.FieldName(2), cLinha = rs.FieldName(3);
        qint32 grupo = 0, linha = 0, pagina = 1;
        // Works on the current group, page and line by reference and writes only those three
        // columns. When the last page is already full the loop has no turns.
        const auto enche = [&] {
            for (qint32 l = linha + 1; l <= porPagina; ++l) {
                cn.Exec(QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" ( ") + cGrupo + QStringLiteral(", ") + cPagina + QStringLiteral(", ") +
                        cLinha + QStringLiteral(" ) ") + QStringLiteral(" VALUES ( ") + numero(grupo) + QStringLiteral(", ") + numero(pagina) +
                        QStringLiteral(", ") + numero(l) + QStringLiteral(" ) "));
                linhaEscrita();
            }
        };
        for (; !rs.Eof(); rs.MoveNext()) {
            const qint32 g = inteiro(rs.Text(0));
            // The old group must be padded before grupo, linha and pagina are reset, because enche
            // reads all three. Group 0 stands for "none yet", so nothing is padded ahead of the
            // first group.
            if (grupo != 0 && g != grupo) {
                enche();
                linha = 0;
                pagina = 1;
            }
            grupo = g;
            if (++linha > porPagina) {
                ++pagina;
                linha = 1;
            }
            // The row is found by its key alone, so a key that is repeated in the table gives all
            // its rows the same page and line.
            cn.Exec(QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET ") + cPagina + QStringLiteral(" = ") + numero(pagina) + QStringLiteral(", ") +
                    cLinha + QStringLiteral(" = ") + numero(linha) + QStringLiteral(" WHERE ") + cChave + QStringLiteral(" = ") + numero(inteiro(rs.Text(1))));
            linhaEscrita();
        }
        // No later row announces the end of the last group, so it is padded here.
        enche();
    } catch (const std::exception& e) {
        avisos_.push_back(falhaComando(QStringLiteral("Falha ao processar numeração."), e));
    }
}

// ---- PLANO --------------------------------------------------------------------------------

QString cls2004ListaFazSQL::TextoPeriodoPlano(const QDate& inicio, const QDate& fim, int anoChave)
{
    // The year is left out while the dates lie in anoChave. For 2024, 3 to 7 March gives "3 a 7"
    // and the month, while 28 February to 2 March names both months.
    const auto f = [](const QDate& d, const char* m) { return platform::Format(d, QString::fromLatin1(m)); };
    // A single day is written with two digits, 05 and the month, whereas the ends of a range drop
    // the leading zero.
    if (inicio == fim) return inicio.year() == anoChave ? f(inicio, "dd MMM") : f(inicio, "dd MMM yyyy");
    const bool mesmoMes = inicio.month() == fim.month();
    if (inicio.year() == anoChave && fim.year() == anoChave) {
        if (mesmoMes && inicio.year() == fim.year()) return numero(inicio.day()) + QStringLiteral(" a ") + f(fim, "d MMM");
        return f(inicio, "d MMM") + QStringLiteral(" a ") + f(fim, "d MMM");
    }
    // Outside the key year the year is written once, after the end date: with key year 2024, 2 to
    // 5 January 2025 becomes "2 a 5", the month and 2025.
    if (mesmoMes) return numero(inicio.day()) + QStringLiteral(" a ") + f(fim, "d MMM yyyy");
    return f(inicio, "d MMM yyyy") + QStringLiteral(" a ") + f(fim, "d MMM yyyy");
}

void cls2004ListaFazSQL::ProcessarPlano(const QString& bloco, db::Connection& cn)
{
    // Joins the dates of each key into one text and stores it in that key's row. The six words are
    // target table, its key column, its text column, source table, source key column and source
    // date column; any other number of words does nothing.
    try {
        const QStringList w = palavras(bloco, 5);
        if (w.size() != 6) return;
        // The order by key and then date is what the loop relies on: a key must come in one
        // stretch and its days ascending, or runs would be split and texts overwritten.
        db::Recordset rs = cn.Query(QStringLiteral("SELECT *  ") + QStringLiteral(" FROM ") + w[3] + QStringLiteral(" ORDER BY ") + w[4] +
                                    QStringLiteral(", ") + w[5]);
        if (rs.Eof()) return;
        // 0 means no key is open, so source rows with key 0 never produce an update.
        qint32 actual = 0;
        int ano = 0;
        QDate ini, fim;
        QString plano;
        const auto junta = [&] {
            if (!plano.isEmpty()) plano += QStringLiteral(", ");
            plano += TextoPeriodoPlano(ini, fim, ano);
        };
        // Closes the run still open before writing, since junta is otherwise called only when a
        // gap is met.
        const auto grava = [&] {
            junta();
            cn.Exec(QStringLiteral("UPDATE ") + w[0] + QStringLiteral(" SET ") + w[2] + QStringLiteral(" = ") + SQLTexto(plano) +
                    QStringLiteral(" WHERE ") + w[1] + QStringLiteral(" = ") + numero(actual));
            linhaEscrita();
        };
        for (; !rs.Eof(); rs.MoveNext()) {
            const qint32 chave = inteiro(rs.Text(w[4]));
            if (!rs.HasField(w[5])) throw db::DbError(-1, QStringLiteral("Coluna inexistente: ") + w[5]);
            const QDate d = dataDe(rs, w[5]);
            if (chave != actual) {
                if (actual != 0) grava();
                actual = chave;
                // The year of the key's first date is the reference for its whole text; only runs
                // that leave that year show one.
                ano = d.year();
                ini = fim = d;
                plano.clear();
            } else if (fim.daysTo(d) > 1) {
                // A gap of more than one day closes the run. Days 3, 4, 5 and 8 give "3 a 5" and
                // then "08", each with its month; a repeated day has distance 0 and simply stays
                // in the run.
                junta();
                ini = fim = d;
            } else {
                fim = d;
            }
        }
        if (actual != 0) grava();
    } catch (const std::exception& e) {
        avisos_.push_back(falhaComando(QStringLiteral("Falha ao processar PLANO."), e));
    }
}

// ---- SEQDT --------------------------------------------------------------------------------

void cls2004ListaFazSQL::ProcessarSeqDatas(const QString& bloco, db::Connection& cn)
{
    // The words are source table, unit, step, period table and, optionally, summary table. With
    // fewer than four the command does nothing; the fifth turns on both the month split below and
    // the summary at the end.
    const QStringList w = palavras(bloco, 5);
    if (w.size() < 4) return;
    const QString unidade = w[1];
    const bool resumo = w.size() >= 5;
    try {
        // Rounds to a whole step, halves going to the even number in the default rounding mode:
        // "2.5" gives 2 and "3.5" gives 4.
        const double passoD = std::nearbyint(platform::Val(w[2]));
        const qint64 passo = qint64(passoD);
        // Sorted by the same three fields that the loop compares, then by date, so each series
        // arrives whole and in time order.
        db::Recordset rs = cn.Query(QStringLiteral("SELECT *  ") + QStringLiteral(" FROM ") + w[0] + QStringLiteral(" ORDER BY ID, Tipo, ref, DtHrDia "));
        if (!rs.Eof()) {
            QDateTime inicio, anterior;
            qint32 aId = 0, aTipo = 0, aRef = 0;
            bool primeiro = true;
            // Writes the period from inicio to anterior with the identity of the previous row, so
            // it must run before the loop moves those variables on.
            const auto escreve = [&](const QString& colunas) {
                cn.Exec(QStringLiteral("INSERT INTO ") + w[3] + colunas + QStringLiteral(" VALUES ( ") + SQLTexto(textoUnidade(inicio, unidade)) +
                        QStringLiteral(", ") + SQLTexto(textoUnidade(anterior, unidade)) + QStringLiteral(", ") + numero(aRef) + QStringLiteral(", ") +
                        numero(aTipo) + QStringLiteral(", ") + numero(aId) + QStringLiteral(" )"));
                linhaEscrita();
            };
            for (; !rs.Eof(); rs.MoveNext()) {
                const QDateTime d = rs.Date(QStringLiteral("DtHrDia"));
                // A missing date stops the command, as no distance can be measured from it;
                // periods already inserted have been executed by then.
                if (!d.isValid()) throw platform::VbError(94, QStringLiteral("Invalid use of Null"));
                const qint32 tipo = inteiro(rs.Text(QStringLiteral("Tipo")));
                const qint32 id = inteiro(rs.Text(QStringLiteral("ID")));
                const qint32 ref = inteiro(rs.Text(QStringLiteral("Ref")));
                if (primeiro) {
                    inicio = d;
                    primeiro = false;
                } else {
                    // A date on or before the expected one continues the period, a later one
                    // starts another. With unit "d" and step 1, days 1, 2, 3 and 5 give the
                    // periods 1 to 3 and 5 to 5.
                    const QDateTime esperado = somaUnidade(anterior, unidade, passo);
                    // The summary files a period under the month of its start, so no period may
                    // run across a month's end. From 31 January the expected day is 1 February,
                    // and the period is closed even if that day is present.
                    const bool outroMes = resumo && (esperado.date().month() != anterior.date().month() ||
                                                     esperado.date().year() != anterior.date().year());
                    if (id != aId || tipo != aTipo || ref != aRef || d > esperado || outroMes) {
                        escreve(QStringLiteral(" (DtBegin, DtEnd, Ref, Tipo, Id ) "));
                        inicio = d;
                    }
                }
                anterior = d;
                aId = id;
                aTipo = tipo;
                aRef = ref;
            }
            // The last period has no following row to close it; the enclosing Eof test guarantees
            // that at least one row was read.
            escreve(QStringLiteral(" (DtBegin, DtEnd, Ref, Tipo, id ) "));
        }
    } catch (const std::exception& e) {
        avisos_.push_back(falhaComando(QStringLiteral("Falha ao processar SEQ.DATAS."), e));
        // Leaves here so that no summary is built from an incomplete set of periods.
        return;
    }
    // Runs after the periods are written because it reads them back from the table. It also runs
    // when the source was empty.
    if (resumo) ResumirSeqDatas(w[3], w[4], cn);
}

bool cls2004ListaFazSQL::ResumirSeqDatas(const QString& periodos, const QString& resumo, db::Connection& cn)
{
    // Writes one row per ID and month whose text lists the days, such as "1 a 5, 9". Expects
    // periods that stay within a month, as ProcessarSeqDatas makes them when a summary is asked
    // for.
    try {
        db::Recordset rs = cn.Query(QStringLiteral("SELECT * FROM ") + periodos + QStringLiteral(" ORDER BY ID, DtBegin "));
        qint32 prevId = -1;
        int prevMes = -1;
        bool primeiro = false;
        QDate ini, fim;
        QString texto;
        const auto junta = [&] {
            if (!texto.isEmpty()) texto += QStringLiteral(", ");
            // Day numbers are enough, because the month goes into its own column.
            texto += ini == fim ? numero(ini.day()) : numero(ini.day()) + QStringLiteral(" a ") + numero(fim.day());
        };
        const auto escreve = [&](qint32 id, int mes) {
            cn.Exec(QStringLiteral("INSERT INTO ") + resumo + QStringLiteral(" (ID, MES, INFO ) ") + QStringLiteral(" VALUES ( ") + numero(id) +
                    QStringLiteral(", ") + numero(mes) + QStringLiteral(", ") + DV2004RotinasBase::SQLTextoMax(texto, 100) + QStringLiteral(" )"));
            linhaEscrita();
        };
        for (; !rs.Eof(); rs.MoveNext()) {
            const qint32 id = inteiro(rs.Text(QStringLiteral("ID")));
            const QDate b = DV2004RotinasBase::TextoParaData(rs.Text(QStringLiteral("DtBegin"))).date();
            const QDate e = DV2004RotinasBase::TextoParaData(rs.Text(QStringLiteral("DtEnd"))).date();
            const int mes = b.month();
            if (id != prevId) {
                // The previous ID's last month is written before its text is cleared; -1 means no
                // ID has been read yet.
                if (prevId > 0) {
                    junta();
                    escreve(prevId, prevMes);
                }
                // primeiro makes the new ID start its own range instead of extending the old one,
                // and month -1 leads it into the branch that does so.
                primeiro = true;
                prevMes = -1;
                texto.clear();
            }
            if (mes == prevMes || prevMes == -1) {
                if (primeiro) {
                    ini = b;
                    fim = e;
                } else if (fim.daysTo(b) == 3 && b.dayOfWeek() == 1) {
                    // Monday 1 to Friday 5 followed by Monday 8 to Friday 12 becomes "1 a 12": the
                    // distance from 5 to 8 is 3 and the 8th is a Monday. A missing Friday or
                    // Monday breaks the range.
                    fim = e; // the weekend between two weeks is bridged
                } else {
                    junta();
                    ini = b;
                    fim = e;
                }
            } else {
                // A new month under the same ID: the finished month is written under prevMes, then
                // the text starts again with this period.
                junta();
                escreve(prevId, prevMes);
                texto.clear();
                ini = b;
                fim = e;
            }
            prevId = id;
            prevMes = mes;
            primeiro = false;
        }
        // The last ID and month are still pending when the rows run out.
        if (prevId > 0) {
            junta();
            escreve(prevId, prevMes);
        }
        return true;
    } catch (const std::exception& e) {
        avisos_.push_back(falhaComando(QStringLiteral("PROCESSAR RESUMO"), e));
        return false;
    }
}

// ---- GETENC, MAPACTB ----------------------------------------------------------------------

void cls2004ListaFazSQL::ProcessarDescritivoEncomenda(const QString& corpo, const QString& tabela, db::Connection& cn)
{
    // Holds the statement being tried, first the query and later each INSERT, so that the notice
    // quotes the one that failed.
    QString sql = corpo;
    try {
        db::Recordset rs = cn.Query(cn.motor().TraduzScript(corpo));
        // The ID of the order line being collected; 0 means none is open.
        qint32 aberta = 0;
        QString texto;
        const auto escreve = [&] {
            sql = QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (IDLINHA, DESCRITIVO ) ") + QStringLiteral(" VALUES ( ") + numero(aberta) +
                  QStringLiteral(", ") + DV2004RotinasBase::SQLTextoMax(texto, 1000) + QStringLiteral(") ");
            cn.Exec(sql);
            linhaEscrita();
            aberta = 0;
        };
        for (; !rs.Eof(); rs.MoveNext()) {
            // The columns are read by name, so their order in the query is free, but the order of
            // the rows matters: text rows belong to the product row before them.
            for (const char* c : {"IdLinha", "IdProduto", "Descritivo"})
                if (!rs.HasField(QString::fromLatin1(c))) throw db::DbError(-1, QStringLiteral("Coluna inexistente: ") + QString::fromLatin1(c));
            const qint32 linha = inteiro(rs.Text(QStringLiteral("IdLinha")));
            const qint32 produto = inteiro(rs.Text(QStringLiteral("IdProduto")));
            const QString desc = rs.Text(QStringLiteral("Descritivo"));
            if (aberta > 0 && produto == 0 && !aparaBrancos(desc).isEmpty()) {
                if (!texto.isEmpty()) texto += QStringLiteral("\r\n");
                texto += desc;
                continue;
            }
            if (aberta > 0) escreve();
            aberta = 0;
            if (produto > 0) {
                aberta = linha;
                texto = desc;
            }
        }
        if (aberta > 0) escreve();
    } catch (const std::exception& e) {
        avisos_.push_back(falhaComando(QStringLiteral("Descritivo Encomenda/Comando SQL:") + sql, e));
    }
}

bool cls2004ListaFazSQL::ProcessarMapaCtb(const QString& argumento, db::Connection& cn)
{
    try {
        // The split keeps empty parts, so exactly one space must stand between the arguments; two
        // in a row would shift the later ones.
        const QStringList a = aparaBrancos(argumento).split(u' ');
        if (a.size() < 4) {
            avisos_.push_back(platform::Resultado::recusada(QStringLiteral("ERRO AO PROCESSAR MAPA CTB")));
            return false;
        }
        // Confines the output to tables whose name begins with "Z_" as work tables do; the
        // comparison is case-sensitive.
        if (!a[0].startsWith(QStringLiteral("Z_"))) {
            avisos_.push_back(platform::Resultado::recusada(QStringLiteral("NOME INVÁLIDO PARA TABELA")));
            return false;
        }
        Cls2019ListaCtb mapa;
        mapa.AdoCn = &cn;
        // The script gives the table first, whereas ProcessarMapa takes it second.
        const platform::Resultado feito = mapa.ProcessarMapa(a[1], a[0], inteiro16(a[2]), inteiro16(a[3]));
        if (feito) return true;
        // Keeps the kind of failure and the engine's own words apart and only puts the command's
        // text in front.
        avisos_.push_back(platform::Resultado::falha(feito.tipo(), QStringLiteral("ERRO AO PROCESSAR MAPA CTB:") + feito.texto(), feito.textoMotor()));
        return false;
    } catch (const std::exception& e) {
        avisos_.push_back(falhaComando(QStringLiteral("ERRO AO PROCESSAR MAPA CTB"), e));
        return false;
    }
}

// ---- production commands ------------------------------------------------------------------

namespace {
// What stopped a production command fails its block, as a failing statement does.
void exigeFeito(const platform::Resultado& r)
{
    if (!r) throw db::DbError(-1, r.paraRegisto(), {}, r);
}
} // namespace

void cls2004ListaFazSQL::ProcessarProducao(const QString& bloco, db::Connection& cn)
{
    // Reads "PRODUÇÃO tipo, 'código', número, tabela" from left to right, cutting t after each
    // comma. "PRODUÇÃO 1, 'AB', 5, Z_T" gives 1, AB, 5 and Z_T. The 8 is the length of the command
    // word, and a missing comma ends the command without running anything.
    cls2004ListaCalNec calc;
    calc.AdoCn = &cn;
    QString t = aparaBrancos(bloco).mid(8);
    int c = t.indexOf(u',');
    if (c < 0) return;
    const qint16 tipo = inteiro16(aparaBrancos(t.left(c)));
    t = t.mid(c + 1);
    c = t.indexOf(u',');
    if (c < 0) return;
    // The code is taken between the quotes before t is cut at the comma that follows it.
    const int q1 = t.indexOf(u'\'');
    const int q2 = q1 < 0 ? -1 : t.indexOf(u'\'', q1 + 1);
    if (q2 < 0) throw platform::VbError(5, QStringLiteral("PRODUÇÃO sem o código entre plicas."));
    const QString codigo = aparaBrancos(t.mid(q1 + 1, q2 - q1 - 1));
    t = t.mid(c + 1);
    c = t.indexOf(u',');
    if (c < 0) return;
    const qint32 num = inteiro(aparaBrancos(t.left(c)));
    QString tabela = aparaBrancos(t.mid(c + 1));
    exigeFeito(calc.ChamadaListador(tipo, codigo, num, tabela).resultado());
}

void cls2004ListaFazSQL::ProcessarRecursos(const QString& bloco, db::Connection& cn)
{
    cls2004ListaCalNec calc;
    calc.AdoCn = &cn;
    // The order here is table, quantity, reference. The quantity ends at the second comma, so it
    // cannot carry a decimal comma; the reference is all that remains and may contain commas.
    QString t = aparaBrancos(bloco).mid(8);
    int c = t.indexOf(u',');
    if (c < 0) return;
    QString tabela = aparaBrancos(t.left(c));
    t = t.mid(c + 1);
    c = t.indexOf(u',');
    if (c < 0) return;
    const Currency qt = DV2004RotinasBase::TextoParaMoeda(aparaBrancos(t.left(c)));
    const QString ref = aparaBrancos(t.mid(c + 1));
    exigeFeito(calc.CriarResumoNecessidades(ref, qt, tabela));
}

void cls2004ListaFazSQL::resumoArvore(const QString& bloco, int tamanho, int qual, db::Connection& cn)
{
    // Shared body of the three tree summaries. qual selects the name, the column list, the CREATE
    // TABLE text and the routine called at the end, so these must be kept in the same order;
    // tamanho is the length of the command word to skip.
    static const char* const nomes[] = {"MÓDULOS", "ACESSORIOS", "PECAS"};
    static const char* const destinos[] = {"(IdLinha, RefID, ProdID, Nivel, FilhoID, Qt )", "(IdLinha, Nivel, IdTopo, IdPai, IdProd, Qt )",
                                           "(IdFaseIN, IdTopo, IdPai, Nivel, QtPai )"};
    cls2004ListaCalNec calc;
    calc.AdoCn = &cn;
    const QString t = aparaBrancos(bloco).mid(tamanho);
    const int c = t.indexOf(u',');
    // Without the comma there is no destination, so the command is refused and the notice shows
    // the expected form with the columns of both tables.
    if (c < 0) {
        const QString crlf = QStringLiteral("\r\n");
        avisos_.push_back(platform::Resultado::recusada(QStringLiteral("#[") + QString::fromUtf8(nomes[qual]) + QStringLiteral(" TABELA_ORIGEM, TABELA_DESTINO ") +
                                                        crlf + QStringLiteral("  TABELA_ORIGEM (RefID, ProdID, QT) ") + crlf +
                                                        QStringLiteral("  TABELA_DESTINO ") + QString::fromLatin1(destinos[qual]) + crlf + QStringLiteral(" ]#")));
        return;
    }
    // Work tables named where the login makes them: the source where one is there (else as the
    // script names it), the destination this command makes.
    QString origem = aparaBrancos(t.left(c));
    QString destino = aparaBrancos(t.mid(c + 1));
    if (origem.left(2).toUpper() == u"Z_" && cn.TableExists(db::tabelaTrabalho(cn, origem))) origem = db::tabelaTrabalho(cn, origem);
    if (destino.left(2).toUpper() == u"Z_") destino = db::tabelaTrabalho(cn, destino);
    // Looks at the last part of a dotted name, so "x.Z_T" counts as a work table. Only such
    // destinations are removed and created anew; any other name is left as it is and must already
    // exist with the right columns.
    if (destino.section(u'.', -1).left(2).toUpper() == u"Z_") {
        DV2004RotinasBase::EliminaTabela(destino, cn);
        static const char* const criar[] = {
            " (IdLinha Integer Identity(1,1), RefID Integer,  ProdID Integer, Nivel Integer, FilhoID Integer, Qt Money )",
            " (IdLinha Integer Identity, IdTopo Integer,  IdPai Integer, Nivel Integer, Idprod Integer, Qt Money )",
            " (IdFaseIN Integer, IdTopo Integer,  IdPai Integer, Nivel Integer, QtPai Money )"};
        // The column types are in the script language's spelling, so the statement passes through
        // the dialect before it is run.
        cn.Exec(cn.motor().TraduzScript(QStringLiteral("CREATE TABLE ") + destino + QString::fromLatin1(criar[qual])));
    }
    if (qual == 0) exigeFeito(calc.CriarResumoModulos(origem, destino));
    else if (qual == 1) exigeFeito(calc.CriarResumoAcessorios(origem, destino));
    else exigeFeito(calc.CriarResumoPecas(origem, destino));
}

// The second argument counts characters, not bytes, so the accented letter in MÓDULOS is one of
// the 7.
void cls2004ListaFazSQL::ProcessarModulos(const QString& bloco, db::Connection& cn) { resumoArvore(bloco, 7, 0, cn); }
void cls2004ListaFazSQL::ProcessarAcessorios(const QString& bloco, db::Connection& cn) { resumoArvore(bloco, 10, 1, cn); }
void cls2004ListaFazSQL::ProcessarPecas(const QString& bloco, db::Connection& cn) { resumoArvore(bloco, 5, 2, cn); }
