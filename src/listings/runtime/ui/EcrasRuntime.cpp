#include "base/RotinasDialogos.h"
#include "base/Servicos.h"
#include "listings/runtime/Cls2004ModeloGet.h"
#include "listings/runtime/DefinicaoListagem.h"
#include "listings/runtime/cls2004ListaVer.h"
#include "listings/ui/frm2004ListaSobre.h"
#include "listings/runtime/RelatorioListagem.h"
#include "listings/runtime/ui/DV2004RotinasForms.h"
#include "listings/runtime/ui/frm07Imprimir.h"
#include "listings/runtime/ui/frm2004ListaModPrev.h"
#include "listings/ui/frm06VerListagem.h"
#include "listings/ui/frm2004ListaPreview.h"
#include "listings/runtime/ui/frm07ExeCmd.h"
#include "listings/runtime/ui/frm07WriteNow.h"
#include "print/RotinasImpressao.h"
#include "print/report/SaidaRelatorio.h"
#include "listings/ui/frm2004ImpDOS.h"

#include <QApplication>
#include <QFileInfo>

namespace listagens {

namespace {
platform::Resultado abreComando(const EntradasListagem& e)
{
    auto* f = new frm07ExeCmd(nullptr); // modeless, without owner
    f->AdoCn = e.AdoCn;
    f->Propria = e.Propria;
    f->Layout = e.ListagemLayout;
    f->Parametros = e.Parametros;
    f->Numero = e.NumeroListagem;
    // A definition that cannot be read shows the screen with "Fechar"; the launch still stands.
    if (!f->Carregar()) f->show();
    return {};
}

// A text listing: RefListagem names its file (without ".txt"), in the program folder unless
// the name holds its own folder.
platform::Resultado abreTexto(const EntradasListagem& e)
{
    if (e.Referencia.trimmed().isEmpty()) return platform::Resultado::recusada(QStringLiteral("Listagem de texto sem ficheiro definido."));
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
        // The file's own failure keeps its kind and words under the screen's refusal.
        const QString invalida = QStringLiteral("LISTAGEM INVÁLIDA/NÃO RECONHECIDA/NÃO AUTORIZADA");
        const platform::Resultado r = f->Carregada().ok() ? platform::Resultado::recusada(invalida) : f->Carregada().comContexto(invalida);
        delete f;
        return r;
    }
    if (e.UsoModal) {
        f->setWindowModality(Qt::WindowModal);
        f->exec();
    } else f->show();
    return {};
}
// The PDF writer, modal over the owner and gone when it returns. No file written is a failure
// the caller hears of.
platform::Resultado abreFicheiro(const EntradasListagem& e)
{
    frm07WriteNow f(e.Dono);
    f.AdoCn = e.AdoCn;
    f.Propria = e.Propria;
    f.ListagemLayout = e.ListagemLayout;
    f.Parametros = e.Parametros;
    f.Impressora = e.Impressora;
    f.NumeroListagem = e.NumeroListagem;
    f.Ficheiro = e.Ficheiro;
    return f.Grava();
}

// A report listing straight to its printer (blank: the system's default), no dialog.
platform::Resultado imprimeDirecto(const EntradasListagem& e)
{
    RelatorioListagem r;
    // The launcher's refusal in its own words; why the definition did not read is the log's.
    if (const platform::Resultado lida = r.Carregar(e.ListagemLayout, e.NumeroListagem); !lida)
        return platform::Resultado::falha(lida.tipo(), QStringLiteral("Listagem inválida / Nao autorizada"), lida.paraRegisto());
    if (platform::Resultado feito = r.Executar(*e.AdoCn, e.Parametros, true, QStringLiteral("NÃO DISPONÍVEIS NA IMPRESSÃO DIRECTA")); !feito)
        return feito;
    return report::SaidaRelatorio::ImprimeFila(r.Mapa.Relatorio(), e.Impressora.trimmed());
}
// The grid viewer's definition: the layout text into its layout grid and the header read, the
// listing's icon and picture from the grid's styles when the header says it has them.
platform::Resultado leDefinicaoGrelha(const QString& layout, DefinicaoListagemGrelha& d)
{
    auto def = std::make_shared<DefinicaoListagem>();
    platform::Resultado lida = LerDefinicao(layout, d.Prop.Numero, *def);
    d.Prop = def->Propriedades;
    d.AutoVer = def->Propriedades.AutoVer;
    d.AutoVerDisable = def->Propriedades.AutoVerDisable;
    d.Referente = def->Propriedades.Referente;
    const auto imagem = [&def](const char* chave) {
        const EstiloGrelhaListagem* e = def->Grelha.Estilo(QString::fromLatin1(chave));
        return e && !e->Picture.isEmpty() ? QImage::fromData(e->Picture) : QImage();
    };
    if (d.Prop.TemIcon) d.Icone = imagem("ICON");
    if (d.Prop.TemImagem) d.Imagem = imagem("IMAGEM");
    d.Grelha = std::shared_ptr<const GrelhaListagem>(def, &def->Grelha);
    return lida;
}

// The grid listing viewers. A connection the launcher opened stays alive with the screen.
platform::Resultado abreGrelha(const EntradasListagem& e, bool isolada)
{
    frm06VerListagem* f = isolada ? new frm06VerModLista(e.UsoModal ? e.Dono : nullptr)
                                  : new frm06VerListagem(e.UsoModal ? e.Dono : nullptr);
    f->setAttribute(Qt::WA_DeleteOnClose);
    if (e.Propria) QObject::connect(f, &QObject::destroyed, [ligacao = e.Propria] { (void)ligacao; });
    f->AdoCn = e.AdoCn;
    f->ListagemLayout = e.ListagemLayout;
    f->Parametros = e.Parametros;
    f->AutoVer = e.AutoVer;
    f->Impressora = e.Impressora;
    f->NumeroListagem = e.NumeroListagem;
    f->Ficheiro = e.Ficheiro;
    f->Carrega();
    // The bar shows the sale screen's current pictures.
    DV2004RotinasForms::ConfiguraIconesBarra(f);
    if (e.UsoModal) {
        f->setWindowModality(Qt::WindowModal);
        f->exec();
    } else f->show();
    return {};
}
// A report listing: the report run screen. It borrows the bag and the connection, which stay
// alive with it.
platform::Resultado abrePrevisao(const EntradasListagem& e)
{
    auto* f = new frm2004ListaPreview(e.UsoModal ? e.Dono : nullptr);
    f->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(f, &QObject::destroyed, [ligacao = e.Propria, par = e.Parametros] { (void)ligacao, (void)par; });
    f->AdoCn = e.AdoCn;
    f->ListagemLayout = e.ListagemLayout;
    f->Parametros = e.Parametros.get();
    f->AutoVer = e.AutoVer;
    f->Impressora = e.Impressora;
    f->NumeroListagem = e.NumeroListagem;
    if (platform::Resultado carregado = f->Carregar(); !carregado) {
        delete f;
        return carregado;
    }
    if (e.UsoModal) {
        f->setWindowModality(Qt::WindowModal);
        f->exec();
    } else f->show();
    return {};
}

// A report listing run on its own: the standalone preview.
platform::Resultado abrePrevisaoIsolada(const EntradasListagem& e)
{
    auto* f = new frm2004ListaModPrev(e.UsoModal ? e.Dono : nullptr);
    f->setAttribute(Qt::WA_DeleteOnClose);
    f->AdoCn = e.AdoCn;
    f->Propria = e.Propria;
    f->ListagemLayout = e.ListagemLayout;
    f->Parametros = e.Parametros;
    f->AutoVer = e.AutoVer;
    f->Impressora = e.Impressora;
    f->NumeroListagem = e.NumeroListagem;
    f->Ficheiro = e.Ficheiro;
    f->UsoMail = e.UsoMail;
    f->Carrega();
    if (e.UsoModal) {
        f->setWindowModality(Qt::WindowModal);
        f->exec();
    } else f->show();
    return {};
}
} // namespace

void RegistaEcrasRuntime()
{
    RegistaEcraListagem(EcraListagem::Previsao, abrePrevisao);
    RegistaEcraListagem(EcraListagem::PrevisaoIsolada, abrePrevisaoIsolada);
    RegistaEcraListagem(EcraListagem::Grelha, [](const EntradasListagem& e) { return abreGrelha(e, false); });
    RegistaEcraListagem(EcraListagem::GrelhaIsolada, [](const EntradasListagem& e) { return abreGrelha(e, true); });
    frm06VerListagem::LeDefinicao = leDefinicaoGrelha;
    frm06VerListagem::MostraSobre = [](QWidget* dono, const QString& i1, const QString& i2, const QString& i3,
                                       const DefinicaoListagemGrelha& d) {
        frm2004ListaSobre sobre(dono ? dono->window() : nullptr);
        sobre.Info1 = i1;
        sobre.Info2 = i2;
        sobre.Info3 = i3;
        sobre.myGrid = d.Grelha.get();
        sobre.myLista = &d.Prop;
        sobre.Carregar();
        base::servicos().executaJanela(sobre);
    };
    // A listing run from a row: through the launcher on the program's main connection, so the
    // user's rights and the listing's kind decide as for any other launch. It waits for its
    // user, as from the sale screen; a failure is told by the viewer.
    if (!frm06VerListagem::ActivaListagem)
        frm06VerListagem::ActivaListagem = [](qint32 numero, std::shared_ptr<Cls2004ListaParSql> parametros) {
            cls2004ListaVer v;
            return v.MostrarListagem(nullptr, numero, parametros, false, nullptr, false, {}, {}, false, false, false, {}, false);
        };
    // The grid viewer's document actions: the print model's printer and the print dialog.
    frm06VerListagem::ImpressoraModelo = [](db::Connection& cn, const QString& modelo) -> platform::ResultadoDe<QString> {
        const platform::ResultadoDe<Cls2004ModeloGet> m = Cls2004ModeloGet::GetModelo(cn, modelo);
        if (m) return m->Impressora;
        // A type without its model proposes no printer.
        if (m.resultado().tipo() == platform::Falha::Recusada) return QString();
        return m.resultado();
    };
    frm06VerListagem::DialogoImprimir = [](QWidget* dono, frm06VerListagem::EscolhaImpressao& e) {
        frm07Imprimir d(dono);
        d.InfoTxtDoc = e.InfoTxtDoc;
        d.Accao = e.Accao;
        d.LimiteInf = e.LimiteInf;
        d.LimiteSup = e.LimiteSup;
        d.Impressora = e.Impressora;
        d.NaoImprimir = e.NaoImprimir;
        d.exec();
        e.Accao = d.Accao;
        e.LimiteInf = d.LimiteInf;
        e.LimiteSup = d.LimiteSup;
        e.Impressora = d.Impressora;
        e.Paginas = d.Paginas;
    };
    // A document type whose print model is "LIS<n>": listing n, on the main connection, shown
    // filtered on the documents asked for, over the window in front (the sale screen).
    Brel2004Rotinas::setExecutorListagem([](long numero, const QString& filtro, const QString& impressora) {
        auto parametros = std::make_shared<Cls2004ListaParSql>();
        parametros->SQLFiltro = filtro;
        cls2004ListaVer v;
        // The printing side tells the failure, the engine's with its words.
        return v.MostrarListagem(QApplication::activeWindow(), qint32(numero), parametros, true, nullptr, false, impressora, {}, false, false,
                                 false, {}, false);
    });
    RegistaEcraListagem(EcraListagem::Ficheiro, abreFicheiro);
    RegistaEcraListagem(EcraListagem::ImpressaoDirecta, imprimeDirecto);
    RegistaEcraListagem(EcraListagem::Comando, abreComando);
    RegistaEcraListagem(EcraListagem::Texto, abreTexto);
}

} // namespace listagens
