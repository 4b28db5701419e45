#include "exchange/posto/ClsEnvioPosto.h"

#include "exchange/posto/CanalFTP.h"
#include "exchange/posto/ClsCfgPosto.h"
#include "exchange/posto/ClsExportPosto.h"

#include <QFile>
#include <QFileInfo>

QString ClsEnvioPosto::NomeFicheiro(const QString& posto, int numero)
{
    return ClsExportPosto::NomeBase(posto, numero) + QStringLiteral(".ZIP");
}

bool ClsEnvioPosto::IniciarFTP(const QString& ficheiro)
{
    CertFTP = std::make_unique<cls2004FTP>();
    if (!CertFTP->LoadCertificadoFTP(ficheiro)) {
        Mensagem = CertFTP->LastMsgErro;
        return false;
    }
    return true;
}

bool ClsEnvioPosto::EnviarFicheiros(const ClsCfgPosto& cfg, ClsExportPosto& exportacao)
{
    if (!CertFTP || !CanaFTP) {
        Mensagem = QStringLiteral("(ER) ENVIO FTP:") + QStringLiteral("Não existe objecto de comunicação FTP");
        return false;
    }
    bool ok = false;
    texto(QStringLiteral("Verificar a existência de ficheiros para enviar"));
    const QString local = exportacao.FicheiroZip();
    const QString nome = NomeFicheiro(cfg.Posto, exportacao.LastNumFile());
    if (local.isEmpty() || exportacao.LastNumFile() <= 0) {
        Mensagem = QStringLiteral("Não existem ficheiros para enviar");
    } else {
        CanaFTP->Passivo = true;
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
                if (!CanaFTP->MudarPasta(CertFTP->FTPDir + QStringLiteral("/OUT"))) {
                    Mensagem = QStringLiteral("Pasta de recepção de dados (/OUT) não existe ");
                } else if (!QFileInfo(QFileInfo(local).absolutePath()).isDir()) {
                    Mensagem = QStringLiteral("Pasta dos ficheiros a enviar é inválida ou não existe");
                } else if (!QFileInfo::exists(local)) {
                    Mensagem = QStringLiteral("O Ficheiro [") + nome + QStringLiteral("] não existe");
                } else {
                    texto(QStringLiteral("Enviar > ") + nome + QStringLiteral(" ..."));
                    if (!CanaFTP->Enviar(local, nome)) {
                        Mensagem = QStringLiteral("--->Falha no UPLOAD ") + nome + QStringLiteral(": ") + CanaFTP->UltimoErro();
                        texto(Mensagem);
                    } else {
                        texto(QStringLiteral("---->UPLOAD ") + nome + QStringLiteral(" Concluído com sucesso."));
                        if (!exportacao.ConfirmarEnvio()) {
                            Mensagem = exportacao.Mensagem;
                        } else if (!QFile::remove(local)) {
                            Mensagem = QStringLiteral("(ER) ENVIAR ARQUIVOS:") + QStringLiteral("não foi possível eliminar ") + local;
                        } else {
                            ok = true;
                        }
                    }
                }
            }
        }
    }
    CanaFTP->Fechar();
    if (!ok && OnErro) OnErro(Mensagem);
    return ok;
}
