#include "base/RotinasDialogos.h"
#include "db/CausaLigacao.h"

#include "base/DialogService.h"
#include "base/ExecutaEEspera.h"
#include "base/RotinasTexto.h"
#include "base/Servicos.h"
#include "base/ValoresPrograma.h"
#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <cstdio>

namespace DV2004RotinasBase {

namespace {

QString linhaX() { return QString(80, u'x'); }

QString caminhoPrograma(const QString& nome)
{
    const QString pasta = PastaPrograma();
    return pasta.isEmpty() ? nome : QDir(pasta).filePath(nome);
}

// The texts of a record keep their own line breaks, written as CR LF like every other line.
QString linhasCRLF(const QString& t)
{
    QString s = t;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    s.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return s;
}

// Each line written on its own: one that fails is skipped and the next is still attempted.
void escreveLinhas(const QString& ficheiro, const QStringList& linhas)
{
    platform::TextFile f;
    if (!f.open(ficheiro, platform::TextFile::Append)) {
        // A log that is a link leading out of its folder is never written through; said once.
        static QSet<QString> ditos;
        if (QFileInfo(ficheiro).isSymLink() && !ditos.contains(ficheiro)) {
            ditos.insert(ficheiro);
            std::fprintf(stderr, "%s\n", qPrintable(f.errorString()));
        }
        return;
    }
    for (const QString& l : linhas) f.write(linhasCRLF(l) + QStringLiteral("\r\n"));
    f.close();
}

} // namespace

QString DataHoraLog(const QDateTime& quando)
{
    return quando.toString(QStringLiteral("MM-dd-yyyy")) + quando.toString(QStringLiteral("HH:mm:ss"));
}

QString OcultaSenhas(const QString& texto)
{
    QStringList linhas = texto.split(u'\n');
    for (QString& l : linhas) l = db::maskPassword(l);
    return linhas.join(u'\n');
}

QString TituloLog()
{
    // The log is written on the way out of a failure: it asks nothing that is not there.
    if (base::servicosInstalados()) {
        const QString t = base::servicos().tituloAplicacao();
        if (!t.isEmpty()) return t;
    }
    return QString::fromLatin1(TituloPrograma);
}

QString UtilizadorLog() { return base::servicosInstalados() ? base::servicos().utilizadorActual() : QString(); }

void EscreveRegistoErro(const QString& ficheiro, const QString& titulo, const QDateTime& quando,
                        const QString& utilizador, const QString& mensagem, long numero,
                        const QString& descricao)
{
    escreveLinhas(ficheiro, {linhaX(), titulo, DataHoraLog(quando), QStringLiteral("USER:") + utilizador,
                             OcultaSenhas(mensagem), QStringLiteral("ERRO:") + QString::number(numero),
                             OcultaSenhas(descricao), QString()});
}

void EscreveBlocoLog(const QString& ficheiro, const QString& titulo, const QDateTime& quando, const QString& texto)
{
    // The cut pieces are joined by CR LF; an empty text is one empty line.
    escreveLinhas(ficheiro, {linhaX(), titulo, DataHoraLog(quando), linhaX(),
                             QuebraLinhas(OcultaSenhas(texto), 80), linhaX(), QString()});
}

void GravaLogErro(const QString& mensagem, long numero, const QString& descricao)
{
    EscreveRegistoErro(caminhoPrograma(QStringLiteral("LOG_ERROS_DV.txt")), TituloLog(),
                       QDateTime::currentDateTime(), UtilizadorLog(), mensagem, numero, descricao);
}

void RegistaFicheiroLog(const QString& texto, const QString& nomeLog)
{
    EscreveBlocoLog(caminhoPrograma(nomeLog + QStringLiteral(".txt")), TituloLog(), QDateTime::currentDateTime(),
                    texto);
}

bool MostraErro(const QString& mensagem, short exitFlag)
{
    ValoresPrograma& v = Valores();
    v.AjudaActual = v.AjudaPrograma;
    const long numero = v.ErroCorrente.Number;
    const QString descricao = v.ErroCorrente.Description;
    // What the operator sees is masked too: a connection string in a message is not for the screen.
    const QString msg = OcultaSenhas(mensagem);
    const QString sys = OcultaSenhas(descricao);
    // A failure of the database lost (its connection, its file, its server): its cause said
    // once in place of the screen's box. A box that offers to end the program still shows.
    if (exitFlag != 1 && RotinasPosto::DaCausa(msg + u'\n' + sys)) {
        GravaLogErro(msg, numero, sys);
        return false;
    }
    const bool sair = base::dialogs().errorDialog(msg, numero, sys, exitFlag == 1);
    GravaLogErro(msg, numero, sys);
    return exitFlag == 1 && sair;
}

void MostraErro(const QString& mensagem, long numero, const QString& descricao)
{
    ValoresPrograma& v = Valores();
    v.ErroCorrente.Number = numero;
    v.ErroCorrente.Description = descricao;
    MostraErro(mensagem, 0);
    v.ErroCorrente.Clear();
}

void MostraErroDe(const QString& mensagem, long numero, const platform::Resultado& falha)
{
    MostraErro(mensagem, numero, falha.textoMotor().isEmpty() ? falha.texto() : falha.textoMotor());
}

void MostraErroAposUnidade(const QString& mensagem, long numero, const QString& descricao)
{
    db::Transaccao::AposUnidade([mensagem, numero, descricao] { MostraErro(mensagem, numero, descricao); });
}

void MostraExecucao(const Execucao& e)
{
    const platform::Resultado& r = e.resultado;
    if (r) return;
    if (e.tipoInfo != 0 && r.tipo() == platform::Falha::Recusada) MostraInfo(r.texto(), QStringLiteral("Dorvamelix"), e.tipoInfo);
    else MostraErro(r.texto(), e.numero, r.textoMotor());
}

bool MostraInfo(const QString& mensagem, const QString& titulo, int tipo, int helpID, short tempoNao,
                short tempoSim)
{
    return base::dialogs().infoDialog(mensagem, titulo, tipo, helpID, tempoNao, tempoSim);
}

} // namespace DV2004RotinasBase

namespace RotinasPosto {

bool DaCausa(const QString& falha)
{
    QString causa;
    bool nova = false;
    if (!db::causa::daCausa(falha, &causa, &nova)) return false;
    if (nova) base::dialogs().msgBox(DV2004RotinasBase::OcultaSenhas(causa), 16, QStringLiteral("BASE DE DADOS DA EMPRESA"));
    return true;
}

int MostraMsgBox(const QString& mensagem, int estilo, const QString& titulo, const QString&, int)
{
    // A box that only tells a screen's failure ("FALHA ...") of the database lost: its cause,
    // once, in its place. Any other box naming that database (a sale's outcome, or a stored
    // document's failure that says it stands) still shows, and tells the cause with it.
    if ((estilo & 7) == 0 && mensagem.trimmed().left(16).contains(QLatin1String("FALHA"), Qt::CaseInsensitive) && !db::causa::levaNota(mensagem)
        && DaCausa(mensagem))
        return 1;
    if ((estilo & 7) == 0) db::causa::daCausa(mensagem, nullptr, nullptr);
    const int a = base::dialogs().msgBox(mensagem, estilo, titulo);
    // The box answers only with these codes; anything else from a dialog counts as closing it.
    if (a == 1 || a == 2 || a == 6 || a == 7) return a;
    return 1;
}

void MostraFalha(const platform::Resultado& falha, int estilo, const QString& titulo)
{
    if (falha.ok()) return;
    if (falha.tipo() == platform::Falha::Motor || falha.tipo() == platform::Falha::Incerta)
        DV2004RotinasBase::MostraErro(falha.texto(), -1, falha.textoMotor());
    else
        MostraMsgBox(falha.texto(), estilo, titulo);
}

} // namespace RotinasPosto
