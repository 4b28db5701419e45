#include "exchange/posto/ClsEnvioPosto.h"

#include "db/Connection.h"
#include "db/Recordset.h"
#include "exchange/posto/CanalFTP.h"
#include "exchange/posto/ClsCfgPosto.h"
#include "exchange/posto/ClsExportPosto.h"
#include "users/cls2004UserFact.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// The station's rows the upload serves; its code is the one bound value.
const char* const kDoPosto = "IdPosto IN (SELECT IdPosto FROM Posto WHERE CodPosto = ? AND ActivoPosto = 1 AND TipoPosto = 0)";
}

QString ClsEnvioPosto::NomeFicheiro(const QString& posto, int numero)
{
    return ClsExportPosto::NomeBase(posto, numero) + QStringLiteral(".ZIP");
}

bool ClsEnvioPosto::IniciarFTP(const QString& ficheiro)
{
    CertFTP = std::make_unique<cls2004FTP>();
    if (!CertFTP->LoadCertificadoFTP(ficheiro, {}, true)) {
        Mensagem = CertFTP->LastMsgErro;
        return false;
    }
    return true;
}

bool ClsEnvioPosto::EnviarFicheiros(const ClsCfgPosto& cfg)
{
    if (!CertFTP || !CanaFTP || !AdoCn) {
        Mensagem = QStringLiteral("(ER) ENVIO FTP:") + QStringLiteral("Não existe objecto de comunicação FTP");
        return false;
    }
    posto_ = ClsExportPosto::ParteDoPosto(cfg.Posto);
    pasta_ = cfg.DirFilesOUT;
    bool ok = false;
    texto(QStringLiteral("Verificar a existência de ficheiros para enviar"));
    if (ExistemFicheirosEnviar()) {
        CanaFTP->Passivo = true;
        CanaFTP->SemTLS = CertFTP->SemTLS;
        texto(QStringLiteral("Ligação Passiva :") + (CanaFTP->Passivo ? QStringLiteral("ON") : QStringLiteral("OFF")));
        texto(QStringLiteral("Estabelecer ligação à Internet..."));
        if (!CanaFTP->AbrirInternet(2, QString())) {
            Mensagem = QStringLiteral("Falha na ligação:") + CanaFTP->UltimoErro();
        } else {
            texto(QStringLiteral("Ligar ao Site de FTP do Fornecedor..."));
            if (!CanaFTP->Ligar(CertFTP->FTPServer, CertFTP->FTPUser, CertFTP->FTPPwd)) {
                Mensagem = QStringLiteral("Site de FTP não disponível:") + CanaFTP->UltimoErro();
            } else {
                texto(QStringLiteral("Verificar Canal de Dados..."));
                if (!CanaFTP->MudarPasta(CertFTP->FTPDir + QStringLiteral("/OUT")))
                    Mensagem = QStringLiteral("Pasta de recepção de dados (/OUT) não existe ");
                else
                    ok = EnviarFicheirosPendentes();
            }
        }
    }
    CanaFTP->Fechar();
    if (!ok && OnErro) OnErro(Mensagem);
    return ok;
}

bool ClsEnvioPosto::ExistemFicheirosEnviar()
{
    const long long n = AdoCn->Execute(
        QStringLiteral("UPDATE PostoFile SET Registo = Registo WHERE ProcFilePosto = 0 AND ") + QString::fromLatin1(kDoPosto), {posto_});
    if (n < 0) {
        Mensagem = QStringLiteral("(ER) EXISTEM FICHEIROS A ENVIAR:") + AdoCn->lastError();
        return false;
    }
    if (n == 0) {
        Mensagem = QStringLiteral("Não existem ficheiros para enviar");
        return false;
    }
    return true;
}

bool ClsEnvioPosto::EnviarFicheirosPendentes()
{
    if (!QFileInfo(pasta_).isDir()) {
        Mensagem = QStringLiteral("Pasta dos ficheiros a enviar é inválida ou não existe");
        return false;
    }
    QList<qint32> numeros;
    {
        db::Recordset r = AdoCn->OpenRecordset(QStringLiteral("SELECT NumFilePosto FROM PostoFile WHERE ProcFilePosto = 0 AND ")
                                                   + QString::fromLatin1(kDoPosto) + QStringLiteral(" ORDER BY NumFilePosto"),
                                               {posto_});
        if (!r.ok()) {
            Mensagem = QStringLiteral("(ER) ENVIAR ARQUIVOS:") + AdoCn->lastError();
            return false;
        }
        for (; !r.Eof(); r.MoveNext()) numeros << qint32(r.Value(0).toLongLong());
    }
    if (numeros.isEmpty()) {
        Mensagem = QStringLiteral("Não existem ficheiros de dados para enviar");
        return false;
    }
    for (const qint32 numero : numeros) {
        const QString nome = NomeFicheiro(posto_, numero);
        // The export writes the archive with a lower-case extension; an older one may not.
        QString local = QDir(pasta_).filePath(ClsExportPosto::NomeBase(posto_, numero) + QStringLiteral(".zip"));
        if (!QFileInfo::exists(local)) local = QDir(pasta_).filePath(nome);
        if (!QFileInfo::exists(local)) {
            Mensagem = QStringLiteral("O Ficheiro [") + nome + QStringLiteral("] não existe");
            return false;
        }
        texto(QStringLiteral("Enviar > ") + nome + QStringLiteral(" ..."));
        if (!CanaFTP->Enviar(local, nome)) {
            // The control's reason follows, so the operator knows what to do.
            Mensagem = QStringLiteral("--->Falha no UPLOAD ") + nome + QStringLiteral(": ") + CanaFTP->UltimoErro();
            texto(Mensagem);
            return false;
        }
        texto(QStringLiteral("---->UPLOAD ") + nome + QStringLiteral(" Concluído com sucesso."));
        if (!MarcarFicheiroEnviado(numero)) return false;
        if (!QFile::remove(local)) {
            Mensagem = QStringLiteral("(ER) ENVIAR ARQUIVOS:") + QStringLiteral("não foi possível eliminar ") + local;
            return false;
        }
    }
    return true;
}

bool ClsEnvioPosto::MarcarFicheiroEnviado(qint32 numero)
{
    // Both marks in one unit: a file marked sent whose station row kept the previous sending
    // would never be sent again nor show as sent at the station; left pending, the next run
    // stores the same file under the same name again.
    const db::cls2004MotorSQL& m = AdoCn->motor();
    const QString data = m.DataServidorTexto(), hora = m.HoraServidorTexto();
    const QString user = users::userFact().CODIGO;
    db::Transaccao t(*AdoCn);
    if (!t.ok()) {
        Mensagem = QStringLiteral("(ER) MARCAR ENVIADO:") + AdoCn->lastError();
        return false;
    }
    long long n = AdoCn->Execute(
        QStringLiteral("UPDATE PostoFile SET ProcFilePosto = 1, DtProcFilePosto = %1, ControloData = %1, HrProcFilePosto = %2, ControloUser = ? "
                       "WHERE NumFilePosto = %3 AND ")
                .arg(data, hora)
                .arg(numero)
            + QString::fromLatin1(kDoPosto),
        {user, posto_});
    if (n <= 0) {
        Mensagem = n == 0 ? QStringLiteral("Não existe o registo do ficheiro nº ") + QString::number(numero)
                          : QStringLiteral("(ER) MARCAR ENVIADO:") + AdoCn->lastError();
        return false;
    }
    n = AdoCn->Execute(
        QStringLiteral("UPDATE Posto SET LastEnvPosto = %3, DataEnvPosto = %1, ControloData = %1, HoraEnvPosto = %2, ControloUser = ?, "
                       "DadosEnvPosto = (SELECT F.DadosFilePosto FROM PostoFile F WHERE F.IdPosto = Posto.IdPosto AND F.NumFilePosto = %3) "
                       "WHERE CodPosto = ? AND ActivoPosto = 1 AND TipoPosto = 0 "
                       "AND EXISTS (SELECT 1 FROM PostoFile F WHERE F.IdPosto = Posto.IdPosto AND F.NumFilePosto = %3)")
            .arg(data, hora)
            .arg(numero),
        {user, posto_});
    if (n <= 0) {
        Mensagem = n == 0 ? QStringLiteral("Não existe o registo do posto para o ficheiro nº ") + QString::number(numero)
                          : QStringLiteral("(ER) MARCAR ENVIADO:") + AdoCn->lastError();
        return false;
    }
    if (!t.Commit()) {
        Mensagem = QStringLiteral("(ER) MARCAR ENVIADO:") + AdoCn->lastError();
        return false;
    }
    return true;
}
