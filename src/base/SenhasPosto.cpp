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
    const QByteArray d = QCryptographicHash::hash(identidade.trimmed().toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return tipo + u'_' + QString::fromLatin1(d);
}
} // namespace

bool Guarda(const QString& tipo, const QString& identidade, const QString& senha, QString* erro)
{
    const QString app = DV2004RotinasBase::NomeAplicacaoRegisto();
    const QString k = chave(tipo, identidade);
    // The store's own words when it could not be written.
    const auto falhou = [&](const platform::Resultado& r) {
        if (erro) *erro = QStringLiteral("As definições deste posto (%1) não se podem escrever.").arg(RegistoUtilizador::Pasta()) + u' ' + r.texto();
        return false;
    };
    if (senha.isEmpty()) {
        const platform::Resultado r = RegistoUtilizador::DeleteSetting(app, kSeccao, k);
        return r || falhou(r);
    }
    const QString cifrada = crypto::CaixaSegredo::Fecha(SegredoMaquina::Chave(true, erro), senha);
    if (cifrada.isEmpty()) {
        if (erro && erro->isEmpty()) *erro = QStringLiteral("A senha não se pode cifrar neste posto.");
        return false;
    }
    if (const platform::Resultado r = RegistoUtilizador::SaveSetting(app, kSeccao, k, cifrada); !r) return falhou(r);
    if (RegistoUtilizador::GetSetting(app, kSeccao, k) != cifrada) {
        if (erro) *erro = QStringLiteral("As definições deste posto (%1) não se podem escrever.").arg(RegistoUtilizador::Pasta());
        return false;
    }
    return true;
}

QString Le(const QString& tipo, const QString& identidade)
{
    const QString v = RegistoUtilizador::GetSetting(DV2004RotinasBase::NomeAplicacaoRegisto(), kSeccao, chave(tipo, identidade));
    if (v.isEmpty()) return {};
    QString senha;
    return crypto::CaixaSegredo::Abre(SegredoMaquina::Chave(false), v, senha) ? senha : QString();
}

} // namespace SenhasPosto
