/*
 * Stores passwords in the per-user settings, enciphered under the machine's secret. Guarda and Le
 * must build the same setting name through chave, so a change to it would leave stored passwords
 * unreachable. Guarda explains its failures, while Le answers each of them with an empty string.
 */
#include "base/SenhasPosto.h"
#include "base/RegistoUtilizador.h"
#include "base/SegredoMaquina.h"
#include "base/ValoresPrograma.h"
#include "crypto/CaixaSegredo.h"

#include <QCryptographicHash>

namespace SenhasPosto {

namespace {
const QString kSeccao = QStringLiteral("SENHAS");

// The identity as a key: a digest, so the settings name no server or login.
QString chave(const QString& tipo, const QString& identidade)
{
    // Outer blanks do not change the key, but letter case does. Of the 64 hexadecimal digits the
    // first 16 are kept.
    const QByteArray d = QCryptographicHash::hash(identidade.trimmed().toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return tipo + u'_' + QString::fromLatin1(d);
}
} // namespace

platform::Resultado Guarda(const QString& tipo, const QString& identidade, const QString& senha)
{
    using platform::Resultado;
    const QString app = DV2004RotinasBase::NomeAplicacaoRegisto();
    const QString k = chave(tipo, identidade);
    const QString naoEscreve = QStringLiteral("As definições deste posto (%1) não se podem escrever.").arg(RegistoUtilizador::Pasta());
    // The store's own words when it could not be written.
    const auto falhou = [&](const Resultado& r) { return r ? r : Resultado::falha(r.tipo(), naoEscreve + u' ' + r.texto(), r.textoMotor()); };
    // Removal comes before the machine's secret is asked for, so clearing a password neither
    // creates a secret nor fails for a damaged one.
    if (senha.isEmpty()) return falhou(RegistoUtilizador::DeleteSetting(app, kSeccao, k));
    const auto segredo = SegredoMaquina::Chave(true);
    if (!segredo) return segredo.resultado();
    const QString cifrada = crypto::CaixaSegredo::Fecha(*segredo, senha);
    if (cifrada.isEmpty()) return Resultado::falha(platform::Falha::Motor, QStringLiteral("A senha não se pode cifrar neste posto."));
    if (const Resultado r = RegistoUtilizador::SaveSetting(app, kSeccao, k, cifrada); !r) return falhou(r);
    // Reads the setting back, so a save that reported success but did not keep the text still
    // counts as a failure.
    if (RegistoUtilizador::GetSetting(app, kSeccao, k) != cifrada) return Resultado::falha(platform::Falha::Motor, naoEscreve);
    return {};
}

QString Le(const QString& tipo, const QString& identidade)
{
    const QString v = RegistoUtilizador::GetSetting(DV2004RotinasBase::NomeAplicacaoRegisto(), kSeccao, chave(tipo, identidade));
    if (v.isEmpty()) return {};
    QString senha;
    // Reading never creates a secret, as a new one could not open what is already stored.
    const auto segredo = SegredoMaquina::Chave(false);
    return segredo && crypto::CaixaSegredo::Abre(*segredo, v, senha) ? senha : QString();
}

} // namespace SenhasPosto
