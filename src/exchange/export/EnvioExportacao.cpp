#include "exchange/export/EnvioExportacao.h"

#include "base/CopiaSeguranca.h"
#include "base/RotinasDialogos.h"
#include "exchange/mail/Cls07Email.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace EnvioExportacao {

QString NomeZip(const QString& ficheiro)
{
    const QFileInfo fi(ficheiro);
    const QString nome = fi.fileName();
    if (nome.isEmpty()) return {};
    const int ponto = nome.lastIndexOf(u'.');
    return fi.dir().filePath((ponto >= 0 ? nome.left(ponto) : nome) + QStringLiteral(".zip"));
}

bool Compacta(const QString& ficheiro, QString* zip, const std::function<void(const QString&, int)>& progresso)
{
    const QString arquivo = NomeZip(ficheiro);
    if (arquivo.isEmpty()) {
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO COMPRIMIR FICHEIRO"), 0, {});
        return false;
    }
    QFile::remove(arquivo);
    const platform::Resultado r = CopiaSeguranca::CompactaFicheiros(arquivo, {ficheiro}, [&](const QString& f, qint64, qint64, double pct, double, bool) {
        if (progresso) progresso(QFileInfo(f).fileName(), int(pct));
    });
    if (!r) {
        QFile::remove(arquivo);
        // Told as the name's failure above is: the file goes out as it is, not compressed.
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO COMPRIMIR FICHEIRO"), 0, r.paraRegisto());
        return false;
    }
    QFile::remove(ficheiro);
    if (zip) *zip = arquivo;
    return true;
}

platform::Resultado Envia(Cls07Email& email, const QString& assunto, const QString& corpo, const QString& ficheiro)
{
    email.TipoMail = Cls07Email::TipoMailPosto();
    email.MapiProfile.clear();
    email.MapiSenha.clear();
    return email.EnviarDocumentoMail(assunto, corpo, ficheiro, QString(), -1, -1);
}

} // namespace EnvioExportacao
