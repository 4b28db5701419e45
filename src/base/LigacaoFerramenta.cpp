/*
 * Gives an outside tool a PostgreSQL login of its own for one run, in place of the sale point's.
 * abre asks the server for the login and makes the object the current one, Vigia is polled with
 * the elapsed time until the tool has connected, and the destructor has the login deleted. On
 * another engine abre succeeds without a login, and the other two then do nothing. LimpaDeixadas
 * removes logins that an interrupted run left behind.
 */
#include "base/LigacaoFerramenta.h"
#include "base/RotinasLigacao.h"
#include "base/ValoresPrograma.h"
#include "db/ConnectionString.h"
#include "db/Direitos.h"

#include <QDir>
#include <algorithm>
#include <QSysInfo>

namespace DV2004RotinasBase {

namespace {
const LigacaoFerramenta* g_corrente = nullptr;
// Time left to a tool after its limit (its end and the close) before its login expires.
constexpr int kFolgaSegundos = 60;
// This sale point, as its run logins name it.
QString postoActual()
{
    // The same text goes to kv_ferramenta_abre and kv_ferramenta_limpa, so it must not vary
    // between runs: cleanPath makes "/a/b/" and "/a/b" one name.
    const QString pasta = Valores().PastaPrograma;
    return QSysInfo::machineHostName() + u':' + QDir::cleanPath(pasta.isEmpty() ? QDir::currentPath() : pasta);
}
} // namespace

// Returns how many logins were deleted, 0 on another engine, or -1 when the query failed, which is
// logged.
int LigacaoFerramenta::LimpaDeixadas(db::Connection& cn)
{
    if (cn.engine() != db::Engine::PostgreSQL) return 0;
    const QVariant n = cn.Scalar(QStringLiteral("SELECT kv_ferramenta_limpa(?)"), {postoActual()});
    if (!n.isValid()) {
        qWarning("%s", qPrintable(QStringLiteral("Os acessos deixados pelas ferramentas deste posto não foram apagados: %1").arg(cn.lastError())));
        return -1;
    }
    if (n.toInt() > 0)
        qWarning("%s", qPrintable(QStringLiteral("%1 acessos de ferramentas deixados por uma corrida interrompida foram apagados.").arg(n.toInt())));
    return n.toInt();
}

const LigacaoFerramenta* LigacaoFerramenta::corrente() { return g_corrente; }

LigacaoFerramenta::LigacaoFerramenta(Papel papel, int limiteSegundos)
    : LigacaoFerramenta(papel, limiteSegundos, db::parseConnectionString(DescodificaSenhaLigacao(Valores().LigacaoPrincipal)))
{
}

LigacaoFerramenta::LigacaoFerramenta(Papel papel, int limiteSegundos, const db::ConnectionParams& p)
    : papel_(papel), limiteSegundos_(limiteSegundos), p_(p)
{
}

platform::Resultado LigacaoFerramenta::abre()
{
    const db::ConnectionParams& p = p_;
    // A second call keeps the login already obtained.
    if (p.engine != db::Engine::PostgreSQL || !utilizador_.isEmpty()) return {};
    QString ligacao = QStringLiteral("Provider=PostgreSQL;SERVER=%1;PORT=%2;DATABASE=%3;UID=%4;PWD=%5")
                          .arg(db::quoteConnectionValue(p.host))
                          .arg(p.port)
                          .arg(db::quoteConnectionValue(p.database), db::quoteConnectionValue(p.user), db::quoteConnectionValue(p.password));
    if (!p.sslMode.isEmpty()) ligacao += QStringLiteral(";SSL Mode=") + p.sslMode;
    const QString grupo = papel_ == Papel::Leitura ? QStringLiteral("leitura")
                          : papel_ == Papel::Envio ? QStringLiteral("envio")
                                                  : QStringLiteral("copia");
    cn_.CommandTimeout = Valores().TempoComando;
    // The login outlives the tool's limit: 120 seconds gives 180.
    const QVariant r = cn_.Open(ligacao) ? cn_.Scalar(QStringLiteral("SELECT kv_ferramenta_abre(?, ?, ?)"), {grupo, limiteSegundos_ + kFolgaSegundos, postoActual()})
                                         : QVariant();
    const QString par = r.toString();
    // The answer must be login and password parted by exactly one blank. On failure utilizador_
    // stays empty, so the destructor has nothing to undo.
    if (!r.isValid() || par.count(u' ') != 1) {
        const QString texto = QStringLiteral("Não foi possível preparar o acesso da ferramenta à base de dados (%1)").arg(grupo);
        if (cn_.lastError().isEmpty()) return platform::Resultado::falha(platform::Falha::Motor, texto + QStringLiteral(": sem resposta do servidor"));
        return platform::Resultado::falha(platform::Falha::Motor, texto, cn_.lastError());
    }
    utilizador_ = par.section(u' ', 0, 0);
    senha_ = par.section(u' ', 1);
    // Objects may nest, each restoring the one before it, so they must be destroyed in reverse
    // order of opening.
    anterior_ = g_corrente;
    g_corrente = this;
    return {};
}

namespace {
int g_segundosLigacao = 0;
}
int LigacaoFerramenta::SegundosLigacao() { return g_segundosLigacao > 0 ? g_segundosLigacao : 30; }
void LigacaoFerramenta::DefineSegundosLigacao(int segundos) { g_segundosLigacao = std::max(0, segundos); }

// An empty text means carry on; any other is the reason to stop the tool. A failed query counts as
// not connected yet.
QString LigacaoFerramenta::Vigia(qint64 ms) const
{
    if (ligada_ || utilizador_.isEmpty()) return {};
    // A few times a second is soon enough.
    if (perguntado_ >= 0 && ms - perguntado_ < 200) return {};
    perguntado_ = ms;
    if (cn_.Scalar(QStringLiteral("SELECT kv_ferramenta_ligada(?)"), {utilizador_}).toInt() > 0) {
        ligada_ = true;
        return {};
    }
    // Reached only after a fresh query: with 30 seconds and a "no" at 29900 ms, a call at 30000 is
    // skipped and one at 30100 asks again before giving up.
    if (ms < qint64(SegundosLigacao()) * 1000) return {};
    return QStringLiteral("não se ligou à base de dados em %1 segundos com o acesso desta execução: foi interrompido e o acesso apagado")
        .arg(SegundosLigacao());
}

LigacaoFerramenta::~LigacaoFerramenta()
{
    if (utilizador_.isEmpty()) return;
    g_corrente = anterior_;
    // A connection lost meanwhile is opened again by the call; a server gone leaves the login
    // to expire.
    if (!cn_.Scalar(QStringLiteral("SELECT kv_ferramenta_fecha(?)"), {utilizador_}).toBool())
        qWarning("%s", qPrintable(QStringLiteral("O acesso %1 da ferramenta não foi apagado: %2").arg(utilizador_, cn_.lastError())));
}

} // namespace DV2004RotinasBase
