#include "lists/ui/frmListaEncomendas.h"

#include "base/RotinasDialogos.h"
#include "base/Servicos.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "lists/ConsultasListas.h"
#include "lists/ui/frmAlteraDataPlovex.h"
#include "platform/Twips.h"
#include "widgets/BtnEnh.h"
#include "widgets/GrelhaDV.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

frmListaEncomendas::frmListaEncomendas(db::Connection* cn, QWidget* parent) : ListaBase(cn, CodigoEcra, 4, parent)
{
    lblTitulo->setText(QStringLiteral("Análise de Encomendas"));
    novoBotao("DATA", "Período");
    novoBotao("EENC", "Encerrar Encomenda");
    novoBotao("SAIR", "Abandonar");
    novaNavegacao();
    connect(Botao[0], &widgets::BtnEnh::clicked, this, &frmListaEncomendas::EscolhePeriodo);
    connect(Botao[1], &widgets::BtnEnh::clicked, this, &frmListaEncomendas::ConfirmarEncerramento);
    connect(Botao[2], &widgets::BtnEnh::clicked, this, [this] {
        hide();
        reject();
    });
    resize(platform::twipsToPixels(9000), platform::twipsToPixels(6000));
}

void frmListaEncomendas::Abre()
{
    pintaCores();
    Supdata = QDate::currentDate();
    Infdata = Supdata.addDays(-postoActual().DiasEncomendas());
    AbreVistas();
    for (auto* b : btVistas) b->hide();
}

void frmListaEncomendas::InicializaGrelha(bool bInicial)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString anterior = GridEX1->LayoutTexto();
    lblTitulo->setText(lists::TituloEncomendas(Infdata, Supdata));
    try {
        QVariantList p;
        const QString sql = lists::SqlEncomendas(Infdata, Supdata, Vistas.SQLFiltro(), cn_->motor(), p);
        GridEX1->setLinhas(cn_->Query(sql, p));
    } catch (const db::DbError& e) {
        QApplication::restoreOverrideCursor();
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO CARREGAR LISTA DE ENCOMENDAS"), e.number(), e.description());
        return;
    }
    GridEX1->Definicoes().ChavesGrupo.clear();
    GridEX1->Definicoes().LinhaTotais = 0;
    configuraColunas();
    if (Vistas.Activa) {
        if (!bInicial) Vistas.setStringLayout(anterior);
        Vistas.ConfiguraGrelha();
    } else {
        paginaPadrao(QStringLiteral("\rENCOMENDAS DE CLIENTES"), QStringLiteral("ENCOMENDAS"));
        widgets::VistaGrelha& d = GridEX1->Definicoes();
        d.ChavesOrdenacao.clear();
        d.ChavesOrdenacao << widgets::ChaveVista{GridEX1->Coluna(QStringLiteral("DataEmiDocumento"))->Indice, -1}
                          << widgets::ChaveVista{GridEX1->Coluna(QStringLiteral("TxtNumDocumento"))->Indice, -1}
                          << widgets::ChaveVista{GridEX1->Coluna(QStringLiteral("NumLinhaDoc"))->Indice, 1};
        GridEX1->Aplica();
        Vistas.setStringLayout(GridEX1->LayoutTexto());
    }
    Timer1->start();
    QApplication::restoreOverrideCursor();
}

void frmListaEncomendas::configuraColunas()
{
    const config::ConfigBase& cb = config::configBase();
    const QString qt = cb.QuantidadeFormato + QStringLiteral(" ;(") + cb.QuantidadeFormato + QStringLiteral("); ");
    const QString pvp = cb.PvpFormato + QStringLiteral(" ;(") + cb.PvpFormato + QStringLiteral("); ");
    const QString vendas = cb.VendasFormato + QStringLiteral(" ;(") + cb.VendasFormato + QStringLiteral("); ");
    using V = std::vector<std::pair<QVariant, QString>>;
    int pos = 0;
    auto c = [&](const char* campo, const char* titulo, const char* descricao, int largura, bool visivel, int alD = -1) -> widgets::ColunaGrelha& {
        widgets::ColunaGrelha& k = coluna(QString::fromLatin1(campo), titulo, descricao, largura, visivel, 1, alD);
        k.Posicao = ++pos;
        return k;
    };
    for (const char* oculto : {"IdLinhaDoc", "IdDocumento", "IdTipoDoc", "IdEntidade", "IdArmazemRef", "TipoDestDocumento"})
        c(oculto, "", "", 0, false);
    auto& proc = c("ProcLinhaDoc", "Processada", "Linha Processada", 1000, false, 1);
    proc.ListaValores = V{{0, QStringLiteral("Não    ")}, {1, QStringLiteral("Parcial")}, {2, QStringLiteral("Sim    ")}, {3, QStringLiteral("Fechada")}};
    proc.PrefixoGrupo = QStringLiteral("Processado : ");
    proc.TextoNulo = QStringLiteral("(N/ Definido)");
    auto& ja = c("JaProcDoc", "P", "Processado", 1000, false, 1);
    ja.ListaValores = V{{0, QStringLiteral("Não Processado")}, {1, QStringLiteral("Parcial Processado")}, {2, QStringLiteral("Processado")},
                        {3, QStringLiteral("Encerrado")}};
    ja.PrefixoGrupo = QStringLiteral("Processado : ");
    ja.TextoNulo = QStringLiteral("(N/ Definido)");
    c("NumDocumento", "Nº", "Número do Documento", 700, false, 2);
    c("NumLinhaDoc", "NºLinha", "Número da Linha do Documento", 700, true, 2);
    c("RefProduto", "Ref.", "Referência do Produto", 900, false, 0).TextoNulo = QStringLiteral("Produto N/ Definido");
    c("DescProduto", "Descrição Produto", "Designação do Produto", 1000, false, 0).TextoNulo = QStringLiteral("Produto N/ Definido");
    c("TxtNumDocumento", "Documento", "Identificação do Documento", 1200, false, 0).TextoNulo = QStringLiteral("N/ Definido");
    c("RefIntDocumento", "Ref.Interna", "Referência Interna do Documento", 2000, false, 0).TextoNulo = QStringLiteral("N/ Definido");
    c("RefExtDocumento", "Ref.Externa", "Referência Externa do Documento", 2000, false, 0).TextoNulo = QStringLiteral("N/ Definido");
    auto& emi = c("DataEmiDocumento", "Emissão", "Data de Emissão do Documento", 1200, true, 1);
    emi.Formato = emi.FormatoGrupo = QStringLiteral("dd-MM-yyyy");
    emi.PrefixoGrupo = QStringLiteral("Emitidos em : ");
    emi.TextoNulo = QStringLiteral("Data de Emissão N/ Definida");
    auto& ent = c("DtLimiteEncLinhaDoc", "Dt.Entrega", "Data para Entrega da Encomenda", 1200, true, 1);
    ent.Formato = QStringLiteral("dd-MM-yyyy");
    c("DtFimEncLinhaDoc", "Dt.Conclusão", "Data de Conclusão da Linha do Documento", 900, false, 1).Formato = QStringLiteral("dd-MM-yyyy");
    c("CodEntidade", "Cliente", "Código de Cliente", 900, true, 0);
    c("NomeCliente", "Nome Cliente no Doc.", "Nome do Cliente no Documento", 3800, false);
    c("NomeEntidade", "Nome do Cliente", "Nome do Cliente", 3800, false);
    c("CodArmazem", "Arm", "Código Armazem", 900, false, 0);
    c("DescArmazem", "Desc.Arm.", "Designação do Armazem", 1000, false, 0);
    c("DadProduto", "Produto no Doc.", "Código/Designação Produto no Documento", 2200, true, 0);
    for (const auto& [campo, titulo, descricao, visivel] :
         {std::tuple{"QuantLinhaDoc", "Encomendada", "Quantidade Encomendada de Produto", true},
          std::tuple{"QuantGastaLinhaDoc", "Entregue", "Quantidade Já Entregue", true},
          std::tuple{"QtDisponivel", "Por Entregar", "Quantidade por Entregar", true},
          std::tuple{"QTAnulada", "Cancelada", "Quantidade Cancelada", false}}) {
        auto& k = c(campo, titulo, descricao, 1100, visivel, 2);
        k.Formato = k.FormatoGrupo = qt;
        k.TipoDados = 1;
    }
    auto& p = c("PvpLinhaDoc", "PVP", "Preço de Venda", 1200, false, 2);
    p.Formato = pvp;
    c("IvaIncLinhaDoc", "IVA Inc.", "IVA Incluido", 700, false, 1).CaixaVisto = true;
    c("Desc1LinhaDoc", "D1", "Percentagem de Desconto 1", 800, false, 2);
    c("Desc2LinhaDoc", "D2", "Percentagem de Desconto 2", 800, false, 2);
    c("IvaLinhaDoc", "IVA", "Taxa de IVA", 800, false, 2);
    for (const auto& [campo, titulo, descricao] :
         {std::tuple{"IliquidoLinhaDoc", "Iliquido", "Valor Total Iliquido"}, std::tuple{"LiquidoLinhaDoc", "Líquido", "valor Total Líquido"},
          std::tuple{"TotIvaLinhaDoc", "Total IVA", "Valor Total IVA"}, std::tuple{"TotDescLinhaDoc", "Total Desconto", "Valor Total de Desconto"}}) {
        auto& k = c(campo, titulo, descricao, 1200, false, 2);
        k.Formato = k.FormatoGrupo = vendas;
        k.TipoDados = 1;
    }
}

void frmListaEncomendas::EscolhePeriodo()
{
    frmAlteraDataPlovex d(this);
    d.DataSuperior = Supdata;
    d.DataInferior = Infdata;
    base::servicos().executaJanela(d);
    if (!d.ok) return;
    Supdata = d.DataSuperior;
    Infdata = d.DataInferior;
    InicializaGrelha(false);
}

void frmListaEncomendas::ConfirmarEncerramento()
{
    lists::EncerraEncomenda e;
    e.AdoCn = cn_;
    e.TemArmazens = config::configBase().TemArmazens;
    e.ValorColuna = [this](const QString& c) { return ValorColuna(c); };
    e.Actualiza = [this] { InicializaGrelha(false); };
    e.ConfirmarEncerramento();
}

void frmListaEncomendas::resizeEvent(QResizeEvent*)
{
    arruma({Botao[0], Botao[1], Botao[2]}, 0);
}
