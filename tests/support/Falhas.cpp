#include <algorithm>
#include <cstdio>
#include <optional>
#include "support/Falhas.h"
#include "support/Feito.h"
#include "db/Direitos.h"
#include "support/DbTest.h"
#include "db/DocumentosAssinados.h"
#include "db/Recordset.h"
#include "base/ValoresPrograma.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace kvtest {

namespace {
std::string texto(const QStringList& retratos) { return retratos.join(QStringLiteral("\n----\n")).toStdString(); }
} // namespace

QString CadaFalha::retrato(db::Connection& cn, const QString& tabela, const QStringList& ignoradas)
{
    if (!cn.TableExists(tabela)) return QStringLiteral("<no table>");
    const db::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT %1 FROM %2").arg(db::colunasLegiveis(cn, tabela, tabela), tabela));
    if (!rs.ok()) return QStringLiteral("<unreadable: %1>").arg(rs.error());
    QStringList colunas;
    for (int i = 0; i < rs.FieldCount(); ++i) colunas << rs.FieldName(i).toLower();
    colunas.sort();
    // Each row's fields in the order of their "name=" (the order of the sorted "name=value"
    // texts, as no name holds "="), the columns left out dropped: worked out once, not per row.
    struct Campo {
        int indice;
        QString prefixo;
    };
    std::vector<Campo> campos;
    for (int i = 0; i < rs.FieldCount(); ++i)
        if (!ignoradas.contains(rs.FieldName(i), Qt::CaseInsensitive)) campos.push_back({i, rs.FieldName(i).toLower() + u'='});
    std::sort(campos.begin(), campos.end(), [](const Campo& a, const Campo& b) { return a.prefixo < b.prefixo; });
    QStringList linhas;
    // Read where they stand: no copy of the result to walk it.
    for (int k = 0; const std::vector<QVariant>* dados = rs.LinhaDados(k); ++k) {
        QString linha;
        for (const Campo& c : campos) {
            if (&c != &campos.front()) linha += u'|';
            const QVariant v = size_t(c.indice) < dados->size() ? (*dados)[size_t(c.indice)] : QVariant();
            linha += c.prefixo;
            linha += v.isNull() ? QStringLiteral("NULL") : db::Recordset::textOf(v);
        }
        linhas << linha;
    }
    linhas.sort();
    return tabela + QStringLiteral(" (") + colunas.join(u',') + QStringLiteral(")\n") + linhas.join(u'\n');
}

QStringList CadaFalha::retratos()
{
    QStringList r;
    for (const QString& t : tabelas) r << retrato(cn_, t, ignoradas);
    return r;
}

namespace {
// The database's guard of signed rows, when it has it.
bool temGuarda(db::Connection& cn)
{
    return cn.Scalar(cn.engine() == db::Engine::SQLite
                         ? QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'kv_assinado_%'")
                         : QStringLiteral("SELECT 1 FROM pg_trigger WHERE tgname LIKE 'kv_assinado_%'"))
        .isValid();
}
} // namespace

namespace {
QString registoEmitidos()
{
    const QString pasta = DV2004RotinasBase::Valores().PastaPrograma;
    return pasta.trimmed().isEmpty() ? QString() : QDir(pasta).absoluteFilePath(QStringLiteral("NumerosEmitidos.txt"));
}
} // namespace

void CadaFalha::restaura(const QStringList& antes)
{
    // The starting state comes back as a backup would put it back: below the guard of signed
    // rows (the clean run signed them), which is there again before the next run.
    // The guard is the owner's to take away (PostgreSQL): a connection of its own.
    const bool guarda = temGuarda(cn_);
    db::Connection dono;
    const bool outro = guarda && cn_.engine() == db::Engine::PostgreSQL;
    if (outro) { ASSERT_TRUE(dono.Open(comoDono(cn_.ConnectionString()))) << dono.lastError().toStdString(); }
    db::Connection& g = outro ? dono : cn_;
    if (guarda) {
        QString erro;
        ASSERT_TRUE(kvtest::feito(db::removeProteccaoAssinados(g)));
    }
    struct Repoe {
        db::Connection& cn;
        bool guarda;
        ~Repoe()
        {
            QString erro;
            if (guarda) { EXPECT_TRUE(kvtest::feito(db::instalaProteccaoAssinados(cn))); }
        }
    } repoe{g, guarda};
    if (repor) {
        repor();
    } else {
        // The rows saved before, put back as they were (data only); a signed sale's stock,
        // account and till movements, the rights to annul its type and the audit rows the
        // server writes, the numbered documents and the table lines tied to them, by the owner
        // where the guard is (they are no sale login's to delete), the rest on the connection
        // that wrote them (its work tables).
        static const QStringList estornados{QStringLiteral("movimento"), QStringLiteral("ccorrente"), QStringLiteral("movimentocontab"),
                                            QStringLiteral("tipodocumento"), QStringLiteral("userdoc"), QStringLiteral("infobase"),
                                            QStringLiteral("sessao"), QStringLiteral("tipoiva"), QStringLiteral("config"), QStringLiteral("talaoporimprimir"),
                                            QStringLiteral("documento"), QStringLiteral("mesapedidolinha")};
        db::Transaccao t(cn_);
        ASSERT_TRUE(t.ok()) << cn_.lastError().toStdString();
        std::optional<db::Transaccao> td;
        if (outro) td.emplace(dono);
        for (size_t k = 0; k < linhas_.size(); ++k) {
            const QString& tabela = tabelas[int(k)];
            db::Connection& d = outro && estornados.contains(tabela.toLower()) ? dono : cn_;
            const db::Recordset& rs = linhas_[k];
            if (!rs.ok()) { // there was no such table
                if (d.TableExists(tabela)) {
                    ASSERT_GE(d.Execute(QStringLiteral("DROP TABLE ") + tabela), 0) << d.lastError().toStdString();
                }
                continue;
            }
            ASSERT_GE(d.Execute(QStringLiteral("DELETE FROM ") + tabela), 0) << d.lastError().toStdString();
            QStringList cols, marcas;
            for (int i = 0; i < rs.FieldCount(); ++i) {
                cols << rs.FieldName(i);
                marcas << QStringLiteral("?");
            }
            const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, cols.join(u','), marcas.join(u','));
            db::Recordset r = rs;
            for (r.MoveFirst(); !r.Eof(); r.MoveNext()) {
                QVariantList valores;
                for (int i = 0; i < r.FieldCount(); ++i) valores << r.Value(i);
                ASSERT_GE(d.Execute(sql, valores), 0) << d.lastError().toStdString();
            }
        }
        if (td) { ASSERT_TRUE(td->Commit()) << dono.lastError().toStdString(); }
        ASSERT_TRUE(t.Commit()) << cn_.lastError().toStdString();
    }
    EXPECT_EQ(texto(retratos()), texto(antes)) << "the starting state did not come back";
    const QString registo = registoEmitidos();
    if (!registo.isEmpty()) {
        if (registo_) {
            // Put back as a file of its own (written beside and renamed over), as any copy of
            // it put back would be: never the same file rewritten within one clock tick.
            const QString novo = registo + QStringLiteral(".reposto");
            QFile f(novo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(*registo_) == registo_->size());
            f.close();
            ASSERT_EQ(::rename(QFile::encodeName(novo).constData(), QFile::encodeName(registo).constData()), 0);
        } else {
            QFile::remove(registo);
        }
    }
}

int CadaFalha::corre()
{
    const auto corrida = [this] {
        if (antesDeCada) antesDeCada();
        return escrita();
    };
    EXPECT_TRUE(escrita) << "no write given";
    if (!escrita) return 0;
    db::FaultInjection::clear();
    const QStringList antes = retratos();
    registo_.reset();
    if (const QString registo = registoEmitidos(); !registo.isEmpty()) {
        QFile f(registo);
        if (f.open(QIODevice::ReadOnly)) registo_ = f.readAll();
    }
    linhas_.clear();
    for (const QString& t : tabelas)
        linhas_.push_back(cn_.TableExists(t) ? cn_.OpenRecordset(QStringLiteral("SELECT %1 FROM %2").arg(db::colunasLegiveis(cn_, t, t), t)) : db::Recordset());

    // A write that stamps the day or the hour and minute ends otherwise once the clock's minute
    // turns: its clean result is taken again, and a run that ends in another minute than that
    // result is run again.
    const auto minuto = [] {
        const QDateTime t = QDateTime::currentDateTime();
        return t.date().toJulianDay() * 1440 + t.time().hour() * 60 + t.time().minute();
    };
    // Taken before the clean run: a minute that turns during it makes the first run retake it.
    qint64 dia = minuto();
    // A first run warms what the process reads once and keeps (the database's mark, the
    // structure's names), so that the counted run sends what every later run sends.
    if (aquece) {
        if (!corrida()) {
            ADD_FAILURE() << "the write fails without any fault";
            return 0;
        }
        restaura(antes);
        if (::testing::Test::HasFailure()) return 0;
        dia = minuto();
    }
    // A clean run first: what the tables hold after a write that went through.
    db::FaultInjection::failMatching(QStringLiteral("^(?!)"), so); // counts, never fires
    const bool limpa = corrida();
    const int enviadas = db::FaultInjection::counted();
    const QStringList enviados = db::FaultInjection::seen();
    db::FaultInjection::clear();
    EXPECT_TRUE(limpa) << "the write fails without any fault";
    if (!limpa) return 0;
    QStringList depois = retratos();
    restaura(antes);
    if (::testing::Test::HasFailure()) return 0;
    auto aoDia = [&] {
        if (minuto() == dia) return;
        dia = minuto();
        EXPECT_TRUE(corrida()) << "the write fails without any fault";
        depois = retratos();
        restaura(antes);
    };

    const QRegularExpression tolerada(toleradas, QRegularExpression::CaseInsensitiveOption);
    // The shape of a statement: its text with literals and numbers taken out.
    static const QRegularExpression literais(QStringLiteral("'(?:[^']|'')*'|\\b\\d+(?:\\.\\d+)?\\b"));
    QStringList formas;
    for (const QString& e : enviados) formas << QString(e).replace(literais, QStringLiteral("?"));
    auto escolhido = [&](int n) { // 1-based
        if (todas || n == 1 || n == enviadas || n > formas.size()) return true;
        return formas[n - 1] != formas[n - 2] || formas[n - 1] != formas[n];
    };
    int repeticoes = 0;
    for (int n = 1; n <= enviadas; ++n) {
        if (!escolhido(n)) continue;
        aoDia();
        if (::testing::Test::HasFailure()) return 0;
        db::FaultInjection::failNth(n, so);
        const bool ok = corrida();
        const bool disparou = db::FaultInjection::fired();
        const QString falhada = db::FaultInjection::firedSql();
        const QStringList vistos = db::FaultInjection::seen();
        db::FaultInjection::clear();
        EXPECT_TRUE(disparou) << "statement " << n << " of " << enviadas << " was never sent: the write changed its course\n"
                              << "clean run's: " << enviados.value(n - 1).left(300).toStdString() << "\nthis run's last: "
                              << (vistos.isEmpty() ? std::string("(none)") : vistos.constLast().left(300).toStdString());
        EXPECT_EQ(cn_.TransactionLevel(), 0) << "a transaction was left open after statement " << n << " failed";
        if (::testing::Test::HasFailure()) return 0;
        const QStringList agora = retratos();
        if (agora != antes && minuto() != dia && ++repeticoes <= 3) {
            // The clean result is of another minute than what this run left: it is taken again
            // and the same statement fails again.
            restaura(antes);
            if (::testing::Test::HasFailure()) return 0;
            --n;
            continue;
        }
        repeticoes = 0;
        if (ok) {
            // Survived a failed statement: allowed only where the test says so, and only as a whole.
            EXPECT_TRUE(!toleradas.isEmpty() && tolerada.match(falhada).hasMatch())
                << "statement " << n << " failed and the write still reported success: " << falhada.toStdString();
            EXPECT_EQ(texto(agora), texto(depois)) << "statement " << n << " (" << falhada.toStdString() << ") failed and was survived";
            if (::testing::Test::HasFailure()) return 0;
            restaura(antes);
            if (::testing::Test::HasFailure()) return 0;
            continue;
        }
        if (cadaTabela) {
            for (int i = 0; i < agora.size(); ++i)
                EXPECT_TRUE(agora[i] == antes[i] || agora[i] == depois[i])
                    << "statement " << n << " (" << falhada.toStdString() << ") failed and left " << tabelas[i].toStdString()
                    << " half written:\n" << agora[i].toStdString();
            if (agora != antes) restaura(antes);
        } else {
            EXPECT_EQ(texto(agora), texto(antes)) << "statement " << n << " (" << falhada.toStdString() << ") failed and left a change";
        }
        if (::testing::Test::HasFailure()) return 0;
    }
    // Once more without a fault: the write still goes through from the starting state.
    for (int vez = 1;; ++vez) {
        aoDia();
        if (::testing::Test::HasFailure()) return 0;
        EXPECT_TRUE(corrida()) << "the write fails after the failed runs";
        const QStringList fim = retratos();
        if (minuto() != dia && vez < 3 && !::testing::Test::HasFailure()) {
            restaura(antes);
            if (::testing::Test::HasFailure()) return 0;
            continue;
        }
        EXPECT_EQ(texto(fim), texto(depois)) << "a clean run after the failed ones ends differently";
        break;
    }
    return ::testing::Test::HasFailure() ? 0 : enviadas;
}

} // namespace kvtest
