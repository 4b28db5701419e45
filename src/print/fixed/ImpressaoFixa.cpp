// The fixed layouts as the print jobs run them: a print map of type 0 whose code is a fixed
// layout's name prints through that layout, over the run's control rows, to the run's output.
#include "print/fixed/ImpressaoFixa.h"

#include "base/RotinasDialogos.h"
#include "base/ExecutaEEspera.h"
#include "base/ValoresPrograma.h"
#include "db/RotinasSQL.h"
#include "print/ClsImprimir.h"
#include "print/clsImpCC.h"
#include "print/fixed/arDocEstacionario.h"
#include "print/fixed/arFactura.h"
#include "print/fixed/arNota.h"
#include "print/fixed/arRecibo.h"
#include "print/layouts/cls2004ConfigMapa.h"

#include <QSet>

namespace ImpressaoFixa {

const QStringList& Comerciais()
{
    static const QStringList c{QStringLiteral("arFact4002"), QStringLiteral("arFact5002"), QStringLiteral("FactBase"),
                               QStringLiteral("arDocc0001"), QStringLiteral("arDocCI03"),  QStringLiteral("ArDocCI01"),
                               QStringLiteral("ArDocCI02")};
    return c;
}

const QStringList& ContaCorrente()
{
    static const QStringList c{QStringLiteral("arNota0001"), QStringLiteral("arNota0002"), QStringLiteral("arRec1001"),
                               QStringLiteral("arRec1002"),  QStringLiteral("arRec5002"),  QStringLiteral("ReciboBase"),
                               QStringLiteral("ArRecCI01"),  QStringLiteral("ArRec1003")};
    return c;
}

int Indice(const QStringList& nomes, const QString& codigo)
{
    const QString c = codigo.trimmed();
    for (int i = 0; i < nomes.size(); ++i)
        if (nomes[i].compare(c, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

} // namespace ImpressaoFixa

std::optional<platform::ResultadoDe<QStringList>> ClsImprimir::ImprimirFixo(qint16 modo, const QString& codigo)
{
    const int k = ImpressaoFixa::Indice(ImpressaoFixa::Comerciais(), codigo);
    if (k < 0) return std::nullopt;
    cls2004ConfigMapa& mapa = configMapa();
    const auto envia = [&](auto layout, bool marca) -> Impressao {
        report::Relatorio& rel = layout->relatorio();
        rel.AoPaginar = [this](int pagina) { return avanca(QStringLiteral("IMPRESSÃO"), pagina, paginasPrevistas_); };
        if (platform::Resultado r = layout->Run(); !r) return naoCorreu(r);
        // Only pages that reach a printer mark their documents, without date or rules.
        std::vector<qint32> paginas = layout->IdDocPagina();
        if (!marca) paginas.assign(paginas.size(), 0);
        QSet<qint32> formatados;
        if (rel.PageCount() > 0) formatados.insert(1);
        return EnviaRelatorio(modo, std::shared_ptr<report::Relatorio>(layout, &rel), formatados, std::move(paginas), false, 0);
    };
    // Their query is made with them: the first prints claimed before; an order is never marked.
    if (k <= 5)
        if (platform::Resultado r = reservaOriginais(modo, false); !r) return Impressao(r);
    switch (k) {
    case 0: return envia(std::make_shared<arFact4002>(*this, mapa), true);
    case 1: return envia(std::make_shared<arFact5002>(*this, mapa), true);
    case 2: return envia(std::make_shared<FactBase>(*this, mapa), true);
    case 3: return envia(std::make_shared<arDocc0001>(*this, mapa), true);
    case 4: return envia(std::make_shared<arDocCI03>(*this, mapa), true);
    case 5: return envia(std::make_shared<ArDocCI01>(*this, mapa), true);
    default: return envia(std::make_shared<ArDocCI02>(*this, mapa), false); // an order is never marked
    }
}

std::optional<platform::Resultado> clsImpCC::ImprimirFixo(qint16 modo, const QString& impressora)
{
    const int k = ImpressaoFixa::Indice(ImpressaoFixa::ContaCorrente(), Modelo());
    if (k < 0) return std::nullopt;
    const cls2004ConfigMapa& mapa = configMapa();
    arRecibo::Corrida c;
    c.cn = AdoCn;
    // Only this run's rows: another sale point may be printing the same entries.
    c.Filtro = QStringLiteral("ControloVia.ExecucaoImp = ") + DV2004RotinasBase::SQLTexto(Execucao)
             + (Filtro.trimmed().isEmpty() ? QString() : QStringLiteral(" AND ") + Filtro);
    c.sSort = sSort;
    c.EntidadeTipo = EntidadeTipo;
    c.LeftMargin = mapa.LeftMargin;
    c.TopMargin = mapa.TopMargin;
    c.BottomMargin = mapa.BottomMargin;
    c.pasta = DV2004RotinasBase::PastaPrograma();
    c.Natureza = Natureza;
    std::shared_ptr<report::Relatorio> rel;
    platform::Resultado corrida;
    const auto corre = [&](auto layout) {
        corrida = layout->Run();
        rel = std::shared_ptr<report::Relatorio>(layout, &layout->relatorio());
    };
    switch (k) {
    case 0: corre(std::make_shared<arNota0001>(c)); break;
    case 1: corre(std::make_shared<arNota0002>(c)); break;
    case 2: corre(std::make_shared<arRec1001>(c)); break;
    case 3: corre(std::make_shared<arRec1002>(c)); break;
    case 4: corre(std::make_shared<arRec5002>(c)); break;
    case 5: corre(std::make_shared<ReciboBase>(c)); break;
    case 6: corre(std::make_shared<ArRecCI01>(c)); break;
    default: corre(std::make_shared<ArRec1003>(c)); break;
    }
    // The layout has read the run's rows.
    RemoverControlo();
    if (!corrida) return corrida.comContexto(QStringLiteral("ERRO IMPRESSÃO CC"));
    if (rel->PageCount() == 0) return platform::Resultado::recusada(QStringLiteral("Não existem documentos no intervalo indicado."));
    // These layouts write nothing: a printed receipt is not marked.
    return Envia(modo, rel, impressora, nullptr, nullptr);
}
