#include "base/LigacaoFerramenta.h"
#include "base/RotinasLigacao.h"
#include "base/ValoresPrograma.h"
#include "db/ConnectionString.h"
#include "db/Direitos.h"

namespace DV2004RotinasBase {

namespace {
const LigacaoFerramenta* g_corrente = nullptr;
// Time left to a tool after its limit (its end and the close) before its login expires.
constexpr int kFolgaSegundos = 60;
} // namespace

const LigacaoFerramenta* LigacaoFerramenta::corrente() { return g_corrente; }

LigacaoFerramenta::LigacaoFerramenta(Papel papel, int limiteSegundos)
    : LigacaoFerramenta(papel, limiteSegundos, db::parseConnectionString(DescodificaSenhaLigacao(Valores().LigacaoPrincipal)))
{
}

LigacaoFerramenta::LigacaoFerramenta(Papel papel, int limiteSegundos, const db::ConnectionParams& p)
{
    if (p.engine != db::Engine::PostgreSQL) return;
    QString ligacao = QStringLiteral("Provider=PostgreSQL;SERVER=%1;PORT=%2;DATABASE=%3;UID=%4;PWD=%5")
                          .arg(db::quoteConnectionValue(p.host))
                          .arg(p.port)
                          .arg(db::quoteConnectionValue(p.database), db::quoteConnectionValue(p.user), db::quoteConnectionValue(p.password));
    if (!p.sslMode.isEmpty()) ligacao += QStringLiteral(";SSL Mode=") + p.sslMode;
    const QString grupo = papel == Papel::Leitura ? QStringLiteral("leitura")
                          : papel == Papel::Envio ? QStringLiteral("envio")
                                                  : QStringLiteral("copia");
    cn_.CommandTimeout = Valores().TempoComando;
    const QVariant r = cn_.Open(ligacao) ? cn_.Scalar(QStringLiteral("SELECT kv_ferramenta_abre(?, ?)"), {grupo, limiteSegundos + kFolgaSegundos})
                                         : QVariant();
    const QString par = r.toString();
    if (!r.isValid() || par.count(u' ') != 1) {
        erro_ = QStringLiteral("Não foi possível preparar o acesso da ferramenta à base de dados (%1): %2")
                    .arg(grupo, cn_.lastError().isEmpty() ? QStringLiteral("sem resposta do servidor") : cn_.lastError());
        return;
    }
    utilizador_ = par.section(u' ', 0, 0);
    senha_ = par.section(u' ', 1);
    anterior_ = g_corrente;
    g_corrente = this;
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
