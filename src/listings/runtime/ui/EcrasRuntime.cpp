#include "listings/runtime/RelatorioListagem.h"
#include "listings/runtime/ui/frm07ExeCmd.h"
#include "listings/runtime/ui/frm07WriteNow.h"
#include "print/report/SaidaRelatorio.h"
#include "listings/ui/frm2004ImpDOS.h"

#include <QApplication>
#include <QFileInfo>

namespace listagens {

namespace {
bool abreComando(const EntradasListagem& e, QString& erro)
{
    (void)erro;
    auto* f = new frm07ExeCmd(nullptr); // modeless, without owner
    f->AdoCn = e.AdoCn;
    f->Propria = e.Propria;
    f->Layout = e.ListagemLayout;
    f->Parametros = e.Parametros;
    f->Numero = e.NumeroListagem;
    // A definition that cannot be read shows the screen with "Fechar"; the launch still stands.
    if (!f->Carregar()) f->show();
    return true;
}

// A text listing: RefListagem names its file (without ".txt"), in the program folder unless
// the name holds its own folder.
bool abreTexto(const EntradasListagem& e, QString& erro)
{
    if (e.Referencia.trimmed().isEmpty()) {
        erro = QStringLiteral("Listagem de texto sem ficheiro definido.");
        return false;
    }
    auto* f = new frm2004ImpDOS(e.UsoModal ? e.Dono : nullptr);
    f->setAttribute(Qt::WA_DeleteOnClose);
    const QFileInfo fi(e.Referencia.trimmed());
    if (fi.isAbsolute()) {
        f->Pasta = fi.absolutePath();
        f->NomeFile = fi.fileName();
    } else f->NomeFile = e.Referencia.trimmed();
    if (e.Parametros) f->Parametros = *e.Parametros;
    f->Ligacao = e.AdoCn;
    f->Configurar();
    if (!f->Lista().Activa) {
        erro = QStringLiteral("LISTAGEM INVÁLIDA/NÃO RECONHECIDA/NÃO AUTORIZADA");
        if (!f->Lista().MsgErro.isEmpty()) erro += QStringLiteral(": ") + f->Lista().MsgErro;
        delete f;
        return false;
    }
    if (e.UsoModal) {
        f->setWindowModality(Qt::WindowModal);
        f->exec();
    } else f->show();
    return true;
}
// The PDF writer, modal over the owner and gone when it returns. No file written is a failure
// the caller hears of.
bool abreFicheiro(const EntradasListagem& e, QString& erro)
{
    frm07WriteNow f(e.Dono);
    f.AdoCn = e.AdoCn;
    f.Propria = e.Propria;
    f.ListagemLayout = e.ListagemLayout;
    f.Parametros = e.Parametros;
    f.Impressora = e.Impressora;
    f.NumeroListagem = e.NumeroListagem;
    f.Ficheiro = e.Ficheiro;
    f.exec();
    if (!f.Gravado) {
        erro = f.Mensagem.isEmpty() ? QStringLiteral("O ficheiro %1 não foi gravado.").arg(e.Ficheiro) : f.Mensagem;
        return false;
    }
    return true;
}

// A report listing straight to its printer (blank: the system's default), no dialog.
bool imprimeDirecto(const EntradasListagem& e, QString& erro)
{
    RelatorioListagem r;
    if (!r.Carregar(e.ListagemLayout, e.NumeroListagem, erro)) {
        erro = QStringLiteral("Listagem inválida / Nao autorizada");
        return false;
    }
    if (!r.Executar(*e.AdoCn, e.Parametros, true, QStringLiteral("NÃO DISPONÍVEIS NA IMPRESSÃO DIRECTA"), erro)) return false;
    return report::SaidaRelatorio::ImprimeFila(r.Mapa.Relatorio(), e.Impressora.trimmed(), &erro);
}
} // namespace

void RegistaEcrasRuntime()
{
    RegistaEcraListagem(EcraListagem::Ficheiro, abreFicheiro);
    RegistaEcraListagem(EcraListagem::ImpressaoDirecta, imprimeDirecto);
    RegistaEcraListagem(EcraListagem::Comando, abreComando);
    RegistaEcraListagem(EcraListagem::Texto, abreTexto);
}

} // namespace listagens
