#include "listings/runtime/ui/frm07ExeCmd.h"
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
} // namespace

void RegistaEcrasRuntime()
{
    RegistaEcraListagem(EcraListagem::Comando, abreComando);
    RegistaEcraListagem(EcraListagem::Texto, abreTexto);
}

} // namespace listagens
