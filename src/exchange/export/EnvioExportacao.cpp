#include "exchange/export/EnvioExportacao.h"

#include "base/CopiaSeguranca.h"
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

platform::ResultadoDe<QString> Compacta(const QString& ficheiro, const std::function<void(const QString&, int)>& progresso)
{
    const QString falhou = QStringLiteral("FALHA AO COMPRIMIR FICHEIRO");
    const QString arquivo = NomeZip(ficheiro);
    if (arquivo.isEmpty()) return platform::Resultado::recusada(falhou);
    QFile::remove(arquivo);
    const platform::Resultado r = CopiaSeguranca::CompactaFicheiros(arquivo, {ficheiro}, [&](const QString& f, qint64, qint64, double pct, double, bool) {
        if (progresso) progresso(QFileInfo(f).fileName(), int(pct));
    });
    if (!r) {
        QFile::remove(arquivo);
        return platform::Resultado::falha(r.tipo(), falhou, r.paraRegisto());
    }
    QFile::remove(ficheiro);
    return arquivo;
}

platform::Resultado Envia(Cls07Email& email, const QString& assunto, const QString& corpo, const QString& ficheiro)
{
    email.TipoMail = Cls07Email::TipoMailPosto();
    email.MapiProfile.clear();
    email.MapiSenha.clear();
    return email.EnviarDocumentoMail(assunto, corpo, ficheiro, QString(), -1, -1);
}

} // namespace EnvioExportacao
