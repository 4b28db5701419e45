/*
 * Uploads a station's pending export archives to the supplier's FTP site and records each one as
 * sent. IniciarFTP loads the site's settings and has to come before EnviarFicheiros, which also
 * needs the caller's database connection and FTP channel. That method checks that something is
 * pending, connects, enters the folder and then takes the files by number: upload, mark in the
 * database, delete locally. The first failure ends the run and later files stay pending.
 */
#include "exchange/posto/ClsEnvioPosto.h"

#include "db/Connection.h"
#include "db/Recordset.h"
#include "exchange/posto/CanalFTP.h"
#include "exchange/posto/ClsCfgPosto.h"
#include "exchange/posto/ClsExportPosto.h"
#include "exchange/FalhaTroca.h"
#include "db/TipoFalha.h"
#include "users/cls2004UserFact.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using platform::Resultado;

namespace {
// The station's rows the upload serves; its code is the one bound value.
const char* const kDoPosto = "IdPosto IN (SELECT IdPosto FROM Posto WHERE CodPosto = ? AND ActivoPosto = 1 AND TipoPosto = 0)";
}

QString ClsEnvioPosto::NomeFicheiro(const QString& posto, int numero)
{
    // The site's name ends in ".ZIP" while the export writes ".zip" locally; station X and number
    // 42 give "VURA_X_000042.ZIP" when the station's part is X.
    return ClsExportPosto::NomeBase(posto, numero) + QStringLiteral(".ZIP");
}

Resultado ClsEnvioPosto::IniciarFTP(const QString& ficheiro)
{
    CertFTP = std::make_unique<cls2004FTP>();
    return CertFTP->LoadCertificadoFTP(ficheiro, {}, true);
}

platform::ResultadoDe<int> ClsEnvioPosto::EnviarFicheiros(const ClsCfgPosto& cfg)
{
    if (!CertFTP || !CanaFTP || !AdoCn)
        return Resultado::recusada(QStringLiteral("(ER) ENVIO FTP:") + QStringLiteral("Não existe objecto de comunicação FTP"));
    // The same reduced code the export binds to CodPosto, so both sides find the same station row.
    posto_ = ClsExportPosto::ParteDoPosto(cfg.Posto);
    pasta_ = cfg.DirFilesOUT;
    texto(QStringLiteral("Verificar a existência de ficheiros para enviar"));
    // The steps run in a lambda so that each early return still reaches Fechar and the OnErro
    // report below it.
    const platform::ResultadoDe<int> r = [&]() -> platform::ResultadoDe<int> {
        const platform::ResultadoDe<bool> existem = ExistemFicheirosEnviar();
        if (!existem) return existem.resultado();
        // With nothing pending the run ends here with 0, before any connection is tried.
        if (!*existem) return 0;
        // Both settings go in before Ligar, because the channel reads them when it builds a
        // request.
        CanaFTP->Passivo = true;
        CanaFTP->SemTLS = CertFTP->SemTLS;
        texto(QStringLiteral("Ligação Passiva :") + (CanaFTP->Passivo ? QStringLiteral("ON") : QStringLiteral("OFF")));
        texto(QStringLiteral("Estabelecer ligação à Internet..."));
        if (!CanaFTP->AbrirInternet(2, QString())) return exchange::falhaDoPar(QStringLiteral("Falha na ligação:"), CanaFTP->UltimoErro());
        texto(QStringLiteral("Ligar ao Site de FTP do Fornecedor..."));
        if (!CanaFTP->Ligar(CertFTP->FTPServer, CertFTP->FTPUser, CertFTP->FTPPwd))
            return exchange::falhaDoPar(QStringLiteral("Site de FTP não disponível:"), CanaFTP->UltimoErro());
        texto(QStringLiteral("Verificar Canal de Dados..."));
        // The site's own words say whether the folder is missing or the link failed.
        if (!CanaFTP->MudarPasta(CertFTP->FTPDir + QStringLiteral("/OUT")))
            return Resultado::falha(platform::Falha::Motor, QStringLiteral("Pasta de recepção de dados (/OUT) não existe "), CanaFTP->UltimoErro());
        return EnviarFicheirosPendentes();
    }();
    // Drops the password on every outcome; the channel's error text is already inside r by now.
    CanaFTP->Fechar();
    if (OnErro) {
        if (!r) OnErro(r.resultado().texto());
        else if (*r == 0) OnErro(SemFicheiros());
    }
    return r;
}

platform::ResultadoDe<bool> ClsEnvioPosto::ExistemFicheirosEnviar()
{
    db::Recordset r = AdoCn->OpenRecordset(
        QStringLiteral("SELECT COUNT(*) FROM PostoFile WHERE ProcFilePosto = 0 AND ") + QString::fromLatin1(kDoPosto), {posto_});
    if (!r.ok()) return exchange::falhaCn(*AdoCn, QStringLiteral("(ER) EXISTEM FICHEIROS A ENVIAR:"));
    return !r.Eof() && r.Value(0).toLongLong() > 0;
}

platform::ResultadoDe<int> ClsEnvioPosto::EnviarFicheirosPendentes()
{
    // Tested before the rows are read, so a wrong folder is told as such and not as a missing
    // file.
    if (!QFileInfo(pasta_).isDir()) return Resultado::recusada(QStringLiteral("Pasta dos ficheiros a enviar é inválida ou não existe"));
    // The numbers are read to the end and the recordset is released first, because the loop below
    // changes ProcFilePosto, the very column this query selects by.
    QList<qint32> numeros;
    {
        db::Recordset r = AdoCn->OpenRecordset(QStringLiteral("SELECT NumFilePosto FROM PostoFile WHERE ProcFilePosto = 0 AND ")
                                                   + QString::fromLatin1(kDoPosto) + QStringLiteral(" ORDER BY NumFilePosto"),
                                               {posto_});
        if (!r.ok()) return exchange::falhaCn(*AdoCn, QStringLiteral("(ER) ENVIAR ARQUIVOS:"));
        for (; !r.Eof(); r.MoveNext()) numeros << qint32(r.Value(0).toLongLong());
    }
    // Another run sent them since they were counted.
    if (numeros.isEmpty()) return Resultado::falha(platform::Falha::Conflito, QStringLiteral("Não existem ficheiros de dados para enviar"));
    int enviados = 0;
    for (const qint32 numero : numeros) {
        const QString nome = NomeFicheiro(posto_, numero);
        // The export writes the archive with a lower-case extension; an older one may not.
        QString local = QDir(pasta_).filePath(ClsExportPosto::NomeBase(posto_, numero) + QStringLiteral(".zip"));
        if (!QFileInfo::exists(local)) local = QDir(pasta_).filePath(nome);
        if (!QFileInfo::exists(local)) return Resultado::recusada(QStringLiteral("O Ficheiro [") + nome + QStringLiteral("] não existe"));
        texto(QStringLiteral("Enviar > ") + nome + QStringLiteral(" ..."));
        if (!CanaFTP->Enviar(local, nome)) {
            // The control's reason follows, so the operator knows what to do.
            const Resultado r = exchange::falhaDoPar(QStringLiteral("--->Falha no UPLOAD ") + nome + QStringLiteral(": "), CanaFTP->UltimoErro());
            texto(r.texto());
            return r;
        }
        texto(QStringLiteral("---->UPLOAD ") + nome + QStringLiteral(" Concluído com sucesso."));
        // The mark follows a confirmed upload and precedes the deletion. If marking fails the
        // archive is still in the folder, and the next run can send it again.
        if (Resultado r = MarcarFicheiroEnviado(numero); !r) return r;
        ++enviados;
        // By now the file is marked as sent, so an archive that cannot be deleted stops this run
        // but is not picked up by the next one. The count of files sent is replaced by the
        // failure.
        if (!QFile::remove(local))
            return Resultado::falha(platform::Falha::Motor, QStringLiteral("(ER) ENVIAR ARQUIVOS:") + QStringLiteral("não foi possível eliminar ") + local);
    }
    return enviados;
}

Resultado ClsEnvioPosto::MarcarFicheiroEnviado(qint32 numero)
{
    // Both marks in one unit: a file marked sent whose station row kept the previous sending
    // would never be sent again nor show as sent at the station; left pending, the next run
    // stores the same file under the same name again.
    const db::cls2004MotorSQL& m = AdoCn->motor();
    const QString data = m.DataServidorTexto(), hora = m.HoraServidorTexto();
    const QString user = users::userFact().CODIGO;
    const QString etiqueta = QStringLiteral("(ER) MARCAR ENVIADO:");
    // Each return before Commit leaves the unit uncommitted, so the PostoFile mark never stands
    // without the station's.
    db::Transaccao t(*AdoCn);
    if (!t.ok()) return exchange::falhaCn(*AdoCn, etiqueta);
    // The two-value arg fills %1 and %2, the next one %3. The question marks are bound in the
    // order they stand: the user for ControloUser, then the station inside kDoPosto.
    long long n = AdoCn->Execute(
        QStringLiteral("UPDATE PostoFile SET ProcFilePosto = 1, DtProcFilePosto = %1, ControloData = %1, HrProcFilePosto = %2, ControloUser = ? "
                       "WHERE NumFilePosto = %3 AND ")
                .arg(data, hora)
                .arg(numero)
            + QString::fromLatin1(kDoPosto),
        {user, posto_});
    if (n < 0) return exchange::falhaCn(*AdoCn, etiqueta);
    // No row changed means the file's record, or its active station, is gone; that is a conflict
    // and not an SQL failure.
    if (n == 0) return Resultado::falha(platform::Falha::Conflito, QStringLiteral("Não existe o registo do ficheiro nº ") + QString::number(numero));
    // The station's row takes its last sent number and DadosEnvPosto from this file's row. The
    // EXISTS test keeps a station without such a row from being given an empty DadosEnvPosto.
    n = AdoCn->Execute(
        QStringLiteral("UPDATE Posto SET LastEnvPosto = %3, DataEnvPosto = %1, ControloData = %1, HoraEnvPosto = %2, ControloUser = ?, "
                       "DadosEnvPosto = (SELECT F.DadosFilePosto FROM PostoFile F WHERE F.IdPosto = Posto.IdPosto AND F.NumFilePosto = %3) "
                       "WHERE CodPosto = ? AND ActivoPosto = 1 AND TipoPosto = 0 "
                       "AND EXISTS (SELECT 1 FROM PostoFile F WHERE F.IdPosto = Posto.IdPosto AND F.NumFilePosto = %3)")
            .arg(data, hora)
            .arg(numero),
        {user, posto_});
    if (n < 0) return exchange::falhaCn(*AdoCn, etiqueta);
    if (n == 0)
        return Resultado::falha(platform::Falha::Conflito, QStringLiteral("Não existe o registo do posto para o ficheiro nº ") + QString::number(numero));
    if (!t.Commit()) return exchange::falhaCn(*AdoCn, etiqueta);
    return {};
}
