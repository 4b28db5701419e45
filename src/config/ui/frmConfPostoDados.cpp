// The configuration screen's values: filled from the settings, checked, and copied back.
#include "config/ui/frmConfPosto.h"

#include "base/RotinasDialogos.h"
#include "base/ValoresPrograma.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "platform/SafeFile.h"
#include "platform/TextFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Only the fully checked state counts as true; a box left in the partial state reads as false
// here, so three-state boxes have to go through valorCaixa instead.
bool marcada(const QCheckBox* c) { return c->checkState() == Qt::Checked; }
// The stored numbers differ from Qt's own: here 1 is checked and 2 is partial, while Qt::Checked
// is 2 and Qt::PartiallyChecked is 1. A plain cast of checkState() would therefore swap the two on
// disk.
int16_t valorCaixa(const QCheckBox* c) { return int16_t(c->checkState() == Qt::Checked ? 1 : c->checkState() == Qt::PartiallyChecked ? 2 : 0); }
void marca(QCheckBox* c, bool v) { c->setChecked(v); }
// A value the control refuses: the fill says so and goes on, the control as it was.
void falhaPreencher()
{
    DV2004RotinasBase::MostraErro(QStringLiteral("Falha ao preencher os dados do Posto"), 380, QStringLiteral("Invalid property value"));
}
// Inverse of valorCaixa: 0 clears the box, 1 checks it, 2 shows the partial state. A stored 3 or
// -1 is reported and the box keeps whatever it showed before.
void marcaValor(QCheckBox* c, int v)
{
    if (v < 0 || v > 2) {
        falhaPreencher();
        return;
    }
    if (v == 2) {
        // Tristate stays on from here, so clicks can bring the operator back round to the partial
        // state and the box can be saved as 2 again.
        c->setTristate(true);
        c->setCheckState(Qt::PartiallyChecked);
    } else c->setCheckState(v == 1 ? Qt::Checked : Qt::Unchecked);
}
// Spaces at both ends are dropped on the way to the settings. Fields saved with a plain text()
// keep theirs, so swapping one form for the other changes what is stored.
QString aparado(const QLineEdit* t) { return t->text().trimmed(); }
// The field's limits keep it inside the 16-bit range, so rounding cannot overflow.
int16_t inteiro(const QDoubleSpinBox* n) { return int16_t(std::nearbyint(n->value())); }
float simples(const QDoubleSpinBox* n) { return float(n->value()); }
// A list with nothing selected yields -1, which is stored as it stands and which escolhe accepts
// on the next fill.
int16_t posicao(const QComboBox* c) { return int16_t(c->currentIndex()); }
// Valid positions run from -1 (no selection) to count() - 1, so a list of three entries takes -1
// to 2. Qt would answer a position past the end by dropping the selection; the test keeps the
// current one and tells the operator.
void escolhe(QComboBox* c, int i)
{
    if (i < -1 || i >= c->count()) {
        falhaPreencher();
        return;
    }
    c->setCurrentIndex(i);
}

} // namespace

// Shows a font and its colour on sample label i. The label doubles as storage: GuardaDadosEcra
// reads the font back from it, while the colour is kept apart in tmpFontCor_ as the settings' own
// number, so it returns unchanged rather than being rebuilt from the palette. A new font or colour
// should come through here, or the two fall out of step.
void frmConfPosto::setTmpFont(int i, const QFont& f, int32_t cor)
{
    tmpFont_[i]->setFont(f);
    tmpFontCor_[i] = cor;
    // palette() hands out a value that cannot be edited in place, so a copy is changed and set
    // again; the other palette roles stay as they were.
    QPalette p = tmpFont_[i]->palette();
    p.setColor(QPalette::WindowText, platform::colorFromWin(uint32_t(cor)));
    tmpFont_[i]->setPalette(p);
}

// ---- the fill --------------------------------------------------------------------------

void frmConfPosto::CarregaConfiguracao()
{
    // The fill runs only while bCarrega is set. Sair clears it, so a call after that leaves the
    // controls untouched.
    if (!bCarrega) return;
    clsPostoVenda& c = cfg_;
    // Raised while values are being put into the controls, then lowered by hand before the
    // previews are applied at the end. The guard below covers the case of an exception leaving the
    // function halfway, which would otherwise leave the flag raised.
    enchendo_ = true;
    const auto fimEnchimento = qScopeGuard([this] { enchendo_ = false; });

    // Geral and Documentos
    ecrCombo_[0]->setCodigo(c.TipoDocCodigo(0));
    // Document slot 0 is filled by these single lines because its fields are not laid out like the
    // others; the remaining slots come from the table further down.
    ecrCombo_[1]->setCodigo(c.EntidadeCodigo());
    ecrCombo_[2]->setCodigo(c.ArmazemCodigo());
    escolhe(ecrList0_, c.TipoPreco());
    ecrTxt_[0]->setText(c.RefInterna());
    ecrTxt_[1]->setText(c.Expedicao());
    ecrTxt_[2]->setText(c.LocalDescarga());
    ecrTxt_[4]->setText(c.TipoDocModelo(0));
    ecrTxt_[6]->setText(c.TipoDocImprimir(0));
    marca(chkPrint, c.TipoDocPrint(0));
    ecrTxt_[5]->setText(c.ModeloSenha());
    ecrTxt_[7]->setText(c.ImprimirSenha());
    const struct {
        // One row ties a document slot to its controls. {1, 14, 17, 18, 0} means slot 1 uses
        // ecrCombo_[14] for the code, ecrTxt_[17] for the model, ecrTxt_[18] for the printer and
        // chkImp_[0] for the print flag. An imp of -1 marks a slot without a print box.
        // GuardaDadosEcra holds the same table, and a row changed in one place alone would save a
        // value under another document.
        int slot, combo, modelo, impressora, imp;
    } docs[] = {{1, 14, 17, 18, 0}, {2, 15, 19, 20, 1}, {3, 16, 21, 22, 2}, {4, 17, 23, 24, 3}, {11, 31, 47, 48, -1},
                {5, 27, 41, 44, 4}, {6, 28, 42, 45, 5}, {7, 29, 43, 46, 6}, {8, 30, 39, 40, 7},  {10, 25, 34, 33, -1}};
    for (const auto& d : docs) {
        ecrCombo_[d.combo]->setCodigo(c.TipoDocCodigo(d.slot));
        ecrTxt_[d.modelo]->setText(c.TipoDocModelo(d.slot));
        ecrTxt_[d.impressora]->setText(c.TipoDocImprimir(d.slot));
        // Rows with -1 must be skipped, since the number is used directly as an array index.
        if (d.imp >= 0) marca(chkImp_[d.imp], c.TipoDocPrint(d.slot));
    }
    marca(chkPagebyPage, c.PageByPage());
    marca(chkVerBtConta, c.BloqBtConta());
    corOutros_[0]->setBackColor(c.CorTouch(12));
    btCorPag_[0]->setBackColor(c.CorTouch(13));
    corOutros_[1]->setBackColor(c.CorTouch(14));
    escolhe(EcrListVD, c.DocVDE());
    // The settings count these entries from 1 and the controls from 0: ecrTxtMod_[0] shows
    // ModeloLocal(1) and ecrTxtMod_[9] shows ModeloLocal(10).
    for (int i = 0; i < 10; ++i) ecrTxtMod_[i]->setText(c.ModeloLocal(i + 1));

    // Opções
    marca(chkUsaMesas, c.UsaMesas());
    marca(chkUsaPedidos, c.UsaPedidos());
    // The box says the opposite of the setting: it is checked when PedidosManuais is false.
    // GuardaDadosEcra turns it round again, so both places must change together.
    marca(ChkPedAuto, !c.PedidosManuais());
    marca(chkCtrMesa, c.ControloMesa());
    marca(chkLinOFF, c.LinhasBloqueadas());
    marca(chkBloqCaixa, c.BloqPagamento());
    // StockNegativo has three values, hence marcaValor and not marca; Visto1 and Visto2 below are
    // treated the same way.
    marcaValor(ecrStock, c.StockNegativo());
    marca(chkVerPreco, c.MostraPrecos());
    marca(chkIVAInc, c.ForcaIVAPvp());
    marca(chkAutoCli, c.CodAutoCli());
    marca(chkAutoProd, c.CodAutoProd());
    marca(chkListaP, c.ListaDinamicaP());
    marca(ChkBTAnula, c.ImpGuiaAnulada());
    MesaFixa->setText(c.CodigoMesaFixa());
    marcaValor(stProduto_[0], c.Visto1());
    marcaValor(stProduto_[1], c.Visto2());
    // These are the captions of the two boxes, taken from the base configuration. They are not
    // part of this screen's settings and are not written back.
    stProduto_[0]->setText(config::configBase().StProd(1));
    stProduto_[1]->setText(config::configBase().StProd(2));
    escolhe(ListConfQt, c.ConfirmaQuantidade());
    escolhe(ListConfMsg, c.ComoMensagem());
    escolhe(ListTipoCli, c.FiltroSTCliente());
    EcrCliInf->setText(c.CodCliInf());
    EcrCliSup->setText(c.CodCliSup());
    ecrTxt_[27]->setText(c.BTTotalModelo());
    ecrTxt_[28]->setText(c.BtTotalImprimir());
    escolhe(ListImpTotal, c.TotalTipoImpressao());
    marca(chkImpAuto, c.ImpressaoAuto());
    ValorImpAuto->setValue(c.ImpressaoAutoValor().toDouble());

    // Caixa, Movimentos, Entradas/Saídas, Pagamento, Relatorios
    ecrCombo_[3]->setCodigo(c.CaixaCodigo());
    ecrCombo_[8]->setCodigo(c.CaixaCentralCodigo());
    ecrCombo_[6]->setCodigo(c.CategoriaCodigo());
    ecrCombo_[7]->setCodigo(c.CCustoCodigo());
    ecrCombo_[4]->setCodigo(c.PagamentoCod(0));
    marca(chkIgnDataOpen, c.IgnoraDataCaixa());
    marca(chkIgnFecho, c.IgnoraFechocaixa());
    marca(ChkVerFecho, c.ConfirmaFecho());
    marca(chkBtTroca, c.TrocaBotao());
    ecrTxt_[36]->setText(c.TrocaModelo());
    ecrTxt_[35]->setText(c.TrocaImpressora());
    ecrCombo_[5]->setCodigo(c.AbtCaixaCodigo());
    ecrCombo_[9]->setCodigo(c.FchCaixaCodigo());
    ecrTxt_[8]->setText(c.ModeloAbertura());
    ecrTxt_[12]->setText(c.ImprimirAbertura());
    ecrTxt_[9]->setText(c.ModeloFecho());
    ecrTxt_[13]->setText(c.ImprimirFecho());
    ecrTxt_[10]->setText(c.ModeloMovimento());
    ecrTxt_[14]->setText(c.ImprimirMovimento());
    ecrTxt_[11]->setText(c.ModeloResumo());
    ecrTxt_[15]->setText(c.ImprimirResumo());
    ecrTxt_[16]->setText(c.ModeloGaveta());
    marca(chkgav, c.AbreSempre());
    marca(chkRecibos, c.ReciboBotao());
    ecrTxt_[37]->setText(c.ReciboModelo());
    ecrTxt_[38]->setText(c.ReciboImpressora());
    // An ID of zero stands for no receipt type and is handed over as an empty string, not as the
    // text "0".
    ecrCombo_[26]->setIdSel(c.ReciboID() ? QString::number(c.ReciboID()) : QString());
    ecrCombo_[10]->setCodigo(c.RefCaixaCodigo());
    ecrCombo_[11]->setCodigo(c.TrcCaixaCodigo());
    ecrCombo_[12]->setCodigo(c.SgrCaixaCodigo());
    ecrCombo_[13]->setCodigo(c.CmpCaixaCodigo());
    // Payment codes 1 to 5 sit in ecrCombo_[18] to ecrCombo_[22]; code 0 is apart, in
    // ecrCombo_[4].
    for (int i = 1; i <= 5; ++i) ecrCombo_[17 + i]->setCodigo(c.PagamentoCod(i));
    corOutros_[2]->setBackColor(c.CorTouch(9));
    btCorPag_[1]->setBackColor(c.CorTouch(10));
    corOutros_[3]->setBackColor(c.CorTouch(11));
    for (int i = 0; i < 6; ++i) {
        ecrMenu_[i]->setText(c.RelMenu(i + 1));
        ecrFile_[i]->setText(c.RelNome(i + 1));
        ecrUsr_[i]->setText(c.RelUser(i + 1));
    }

    // Generalidades
    const QString tpl[6] = {c.TemplateBTMenus(), c.TemplateBTGerais(), c.TemplateBTProdutos(), c.TemplateBTAtalhos(), c.TemplateBTMesas(), c.TemplateBTTeclado()};
    for (int i = 0; i < 6; ++i) ecrTemplate_[i]->setText(tpl[i]);
    escolhe(ListEstilo, c.Estilo());
    escolhe(ListCorTeclado, c.TecladoNum());
    // The sample key follows the list also when the fill left its position as it was.
    emit ListCorTeclado->currentIndexChanged(ListCorTeclado->currentIndex());
    marca(ChkSimTeclado, c.TecladoSimbPretos());
    const struct {
        // Each row is one button style: k picks the colour label and sample button, the next three
        // numbers are CorTouch entries, and depth is the entry in BT_Depth and BT_BorderVisible.
        // Other arrays are reached by offset: k = 7 uses nEfeito_[3] and chkBordas_[0], k = 13
        // uses nEfeito_[9] and chkBordas_[6]. The first three nEfeito_ boxes belong to the panels
        // filled later. The save repeats this table.
        int k, fundo, letra, contorno, depth;
    } grupos[] = {{7, 54, 55, 62, 1}, {8, 58, 59, 64, 0}, {9, 60, 61, 65, 3}, {10, 56, 57, 63, 2},
                  {11, 33, 34, 35, 5}, {12, 31, 32, 66, 4}, {13, 68, 69, 70, 6}};
    for (const auto& g : grupos) {
        lblCor_[g.k]->setBackColor(c.CorTouch(g.fundo));
        btnCor_[g.k]->setForeColor(c.CorTouch(g.letra));
        // Label and sample button both get the letter and background colours so that they look
        // alike, but the save takes the background from the label and the letter colour from the
        // button. Code that changes one colour has to change both controls.
        lblCor_[g.k]->setForeColor(c.CorTouch(g.letra));
        btnCor_[g.k]->setBorderColor(c.CorTouch(g.contorno));
        btnCor_[g.k]->setBackColor(c.CorTouch(g.fundo));
        nEfeito_[g.k - 4]->setValue(c.BT_Depth(g.depth));
        // The depth is read back from the box and not from the settings, so the sample shows what
        // the box accepted after applying its own limits and decimals.
        btnCor_[g.k]->setDepth(int(std::nearbyint(nEfeito_[g.k - 4]->value())));
        marca(chkBordas_[g.k - 7], c.BT_BorderVisible(g.depth));
    }
    const struct {
        // Rows of key samples: k picks the label and button, tecla is the CorTouch entry for the
        // key itself and simbolo the one for its symbol. {3, 39, 36} paints sample 3 from entries
        // 39 and 36.
        int k, tecla, simbolo;
    } teclas[] = {{3, 39, 36}, {4, 41, 38}, {5, 53, 52}, {6, 40, 37}};
    for (const auto& t : teclas) {
        lblCor_[t.k]->setBackColor(c.CorTouch(t.tecla));
        btnCor_[t.k]->setBackColor(c.CorTouch(t.tecla));
        btnCor_[t.k]->setForeColor(c.CorTouch(t.simbolo));
        lblCor_[t.k]->setForeColor(c.CorTouch(t.simbolo));
    }
    lblCor_[2]->setBackColor(c.CorTouch(42));
    // Colours are signed in the settings and unsigned in the menu. The casts here and in the save
    // keep the same 32 bits, so a number with the top bit set comes back equal.
    menu_[0]->setColorBotoes(quint32(c.CorTouch(43)));
    menu_[0]->setForeColor(quint32(c.CorTouch(44)));
    menu_[0]->setSelectBackColor(quint32(c.CorTouch(45)));
    menu_[0]->setSelectForeColor(quint32(c.CorTouch(46)));
    menu_[1]->setColorBotoes(quint32(c.CorTouch(47)));
    menu_[1]->setForeColor(quint32(c.CorTouch(48)));
    menu3D0_->setValue(c.BT_Depth(7));
    marca(ChkV2012, c.VerV2012());

    // Produtos, Mesas
    ecrCol_[0]->setValue(c.ProdutoColunas());
    ecrLin_[0]->setValue(c.ProdutoLinhas());
    ecrCol_[1]->setValue(c.MesaColunas());
    ecrLin_[1]->setValue(c.MesaLinhas());
    ecrLin_[2]->setValue(c.AtalhoLinhas());
    ecrLargura0_->setValue(c.AtalhoLargura());
    for (int i = 0; i < 3; ++i) {
        nBordo_[i]->setValue(c.Contorno(i));
        nEfeito_[i]->setValue(c.Efeito3D(i));
        ecrEspHor_[i]->setValue(c.EspacoHoriz(i));
        ecrEspVert_[i]->setValue(c.EspacoVert(i));
        ecrDir_[i]->setText(c.NomeImg(i));
        QFont f(c.LetraNome(i));
        // Qt ignores a point size of zero or less with a warning. With such a setting the sample
        // keeps the default size, and that size is what the next save stores.
        f.setPointSizeF(c.LetraSize(i));
        f.setBold(c.LetraBold(i));
        // Letter colours for samples 0, 1 and 2 are CorTouch entries 6, 8 and 17, the same three
        // numbers the save keeps in corLetra.
        setTmpFont(i, f, c.CorTouch(i == 0 ? 6 : i == 1 ? 8 : 17));
    }
    ecrDir_[4]->setText(c.NomeImg(4));
    corFundo_[0]->setBackColor(c.CorTouch(5));
    corShadow_[0]->setBackColor(c.CorTouch(19));
    corHighlight_[0]->setBackColor(c.CorTouch(23));
    corProd_[0]->setBackColor(c.CorTouch(15));
    corFundo_[4]->setBackColor(c.CorTouch(50));
    marca(ChkImgProduto, c.VerImagensProduto());
    marca(ChkTxImgProd, c.ProdutoImgText());
    escolhe(ListaBtProd, c.TpDesignBtProd());
    marca(chkGrupoEsquema, c.BtGrupoAtalho());
    ecrTxt_[49]->setText(c.TextoGrupo());
    marca(chkAtalhos, c.Atalhos());
    // The list holds the side as a position: 1 for the right, 0 otherwise.
    escolhe(EcrAtalhos, c.AtalhoDireita() ? 1 : 0);
    corFundo_[2]->setBackColor(c.CorTouch(16));
    corShadow_[2]->setBackColor(c.CorTouch(21));
    corHighlight_[2]->setBackColor(c.CorTouch(25));
    corProd_[2]->setBackColor(c.CorTouch(18));
    corFundo_[1]->setBackColor(c.CorTouch(7));
    corShadow_[1]->setBackColor(c.CorTouch(20));
    corHighlight_[1]->setBackColor(c.CorTouch(24));
    // Table colours 1 to 4 are shown by corSelMesa_[0] to corSelMesa_[3].
    for (int i = 0; i < 4; ++i) corSelMesa_[i]->setBackColor(c.CorTouch(i + 1));
    CorMesaCheia->setBackColor(c.CorTouch(30));
    corFundo_[3]->setBackColor(c.CorTouch(51));
    marca(ChkImgMesa, c.VerImagensMesa());
    marca(chKTxImgMesa, c.MesaImgText());
    // Another inverted pair: the box is checked when CfgMesa is false, and the save reverses it.
    marca(chkCartao, !c.CfgMesa());
    marca(chkDesenho, c.DesenhoMesas());
    EcrTituMesa->setText(c.MesaFormato());
    EcrFormato->setText(c.ValorMesaFormato());
    marca(ChkAutoMesa, c.AutoRefreshMesa());
    marca(chkEtiqValor, c.MesaValor());
    marca(ChkEtiqEuro, c.MesaValorEuro());
    marca(chkEtiqZero, c.MesaValorZero());
    btDim_[0]->setValue(c.MesaValorAltura());
    btDim_[1]->setValue(c.MesaValorLargura());
    btDim_[2]->setValue(c.MesaValorInferior());

    // Divisão Conta/Rápidos, Balanças/Visor
    ecrCombo_[23]->setCodigo(c.DivContaDocCod());
    ecrCombo_[24]->setCodigo(c.DivContaEntCod());
    for (int i = 0; i < 6; ++i) {
        // Declared inside the loop so that each reference starts from zero and an empty
        // description; a failed search cannot pass on the product found one turn earlier.
        int32_t id = 0;
        QString ref = c.RefProduto(i + 1), desc;
        ecrDesc_[i]->clear();
        // The product as the file holds it now; a reference the file no longer has is not shown.
        if (!ref.trimmed().isEmpty() && ProcuraProduto(id, ref, desc)) {
            ecrProduto_[i]->setText(ref);
            ecrDesc_[i]->setText(desc);
            // The product's ID travels with the box as text in its "Tag" property, and "0" means
            // no product. The box text is what gets saved, so a reference cleared here is stored
            // as blank by the next save.
            ecrProduto_[i]->setProperty("Tag", QString::number(id));
        } else {
            ecrProduto_[i]->clear();
            ecrProduto_[i]->setProperty("Tag", QStringLiteral("0"));
        }
    }
    marca(chkConfDiv, c.ConfirmaDivisao());
    marca(chkSpIva, c.DivContaSepararIVA());
    marca(chkRapidos, c.RapidosValida());
    // The list is emptied first because the fill can run more than once while bCarrega is set, and
    // addItem would otherwise repeat the entries.
    ListaRapidos->clear();
    // RapidosLista counts from 1, so the last entry is the one numbered RapidosConta() itself; a
    // count of zero leaves the list empty.
    for (int i = 1; i <= c.RapidosConta(); ++i) ListaRapidos->addItem(c.RapidosLista(i));
    marca(ecrFlag_[4], c.DisplayActivo());
    marca(ecrFlag_[0], c.BalancaActiva());
    marca(ecrFlag_[1], c.VisorExternoUsa());
    // Monitors are numbered from 1 in the settings and from 0 in the list: monitor 2 selects
    // position 1. A stored 0 becomes -1, which shows no selection.
    escolhe(EcrlisttMon, c.VisorExternoNum() - 1);

    // Avançadas
    marca(chkRecebe, c.UsoReceptor());
    ecrNum_[0]->setValue(c.TimeMsg());
    ecrTxt_[31]->setText(c.PathCmdPDA());
    CodServer->setText(c.CodServer());
    ecrTxt_[29]->setText(c.AppExterna());
    ecrTxt_[32]->setText(c.MenuExterna());
    ecrTxt_[30]->setText(c.PathAppExterna());
    ecrNum_[5]->setValue(c.DiasDocumentos());
    ecrNum_[6]->setValue(c.DiasSessao());
    ecrNum_[7]->setValue(c.DiasEncomendas());
    escolhe(EcrShutdown, c.Shutdown());
    marca(ChkBackup, c.BackupSempre());
    // Backup packs seven boxes into one number, box i in bit i. A value of 5 is binary 101, so
    // boxes 0 and 2 are checked and the other five cleared.
    for (int i = 0; i < 7; ++i) marca(ckhBAK_[i], (c.Backup() >> i) & 1);
    marca(ChkPagDirON, c.PagDirectoON());
    marca(ChkNIfDirecto, c.NIFDirecto());
    marca(ChkPOS, c.POSLigado());
    marca(ChkOpPOS, c.OpPOS());
    marca(chkStar, c.EstrelaON());
    marca(ChkSuspende, c.SuspendePC());
    escolhe(PosVisor, c.CfgVisorPos());
    marca(chkSalta, c.SaltaParaMesas());
    marca(chkVerBtGaveta, c.BloqBtGaveta());
    marca(chkMaximizar, c.Maximizar());
    marca(chkConta, c.ContaEsquerda());
    EcrLarg->setValue(c.LarguraConta());
    marca(chkDescKV, c.DescontosModoKV_OFF());
    marca(chkPrCli, c.PrecoDescCliente());
    marca(ChkNotasQT, c.NotasProduto());
    marca(ChkNotasDE, c.NotasSubDE());
    marca(ChkEcrQT, c.UsoEcraQTOFF());
    marca(chkVERE, c.VerExistencia());
    marca(ChkDesconto, c.AutorizaDescontos());
    marca(chkLotesOFF, c.UsoLotesOFF());
    escolhe(ListLotes, c.OrdemLotes());
    marca(chkTP, c.UsoEntProducao());
    escolhe(ListImpBT, c.OpcaoBTLast());
    marca(chkMinimizar, c.PodeMinimizar());
    marca(chkUsaEquipMesa, c.UsaEquipMesa());
    marca(chkEstafeta, c.EstafetaImp());
    marca(chkSCR, c.ScrSaverEnabled());
    ecrNum_[4]->setValue(c.ScrSaverTime());
    marca(chkQtNeg, c.QtNegativa());
    marca(chkOldProd, c.OldProduto());
    marca(chkOldCliente, c.OldCliente());
    marca(chkEnviaAT, c.EnviaGuiaAT());
    TpEnvioAT->setValue(c.TempoEnvioAT());
    marca(chkPort274, c.Forca274());
    marca(chkTIva, c.MostraCfgIVA());
    marca(chkNLinConta, c.MostraNLinConta());
    marca(chkEdtLin, c.EditarLinha());
    EcrPrefixoCBar->setValue(c.PrefixoCodBar());
    marca(chkInv, c.InventarioON());
    // The list carries its IDs as text, hence the conversion before the search. An ID that is not
    // in the list gives -1 and an empty selection, without the message escolhe would show.
    CbInventario->setCurrentIndex(CbInventario->findData(QString::number(c.InventarioID())));
    marca(ChkAtCode, c.CodeATUsa());
    marca(ChkATCodeOb, c.CodeATObriga());
    CarregaSeriesPosto(c.SeriePropria());

    // Previews and dependent states, as a click would leave them: the sizes first, as each
    // box's change would have left them, and again after the look's own.
    enchendo_ = false;
    AplicaTamanhos();
    for (int i = 0; i < 7; ++i) AplicaBordas(i);
    AplicaEtiquetas();
    AplicaV2012();
    AplicaTamanhos();
    MostrarCores();
    for (int k = 0; k < 3; ++k) PreverPainel(k);
    AplicaDependentes();
}

// ---- the checks ------------------------------------------------------------------------

bool frmConfPosto::ValidaConfiguracao()
{
    bool ok = true;
    // A code made of spaces counts as missing. A failure does not stop the checks, so each later
    // one overwrites the text: with combos 1 and 4 both empty, the operator reads the message for
    // combo 4.
    auto exige = [&](int combo, const char* mensagem) {
        if (ecrCombo_[combo]->Codigo().trimmed().isEmpty()) {
            MensagemValidacao = QString::fromUtf8(mensagem);
            ok = false;
        }
    };
    exige(0, "Documento não definido.");
    exige(1, "Entidade não definida.");
    exige(2, "Armazem não definido.");
    // In production mode the cash and movement codes are not required, but the result of the first
    // three checks still counts, which is why ok is returned and not true.
    if (DV2004RotinasBase::Valores().ModoProducao) return ok;
    exige(3, "Conta de movimento não definida.");
    exige(4, "Tipo de movimento não definido.");
    exige(5, "Movimento de Abertura não definido.");
    exige(9, "Movimento de Fecho não definido.");
    exige(10, "Movimento de Reforço não definido.");
    exige(11, "Movimento de Trocos não definido.");
    exige(12, "Movimento de Sangria não definido.");
    exige(13, "Movimento de Compras não definido.");
    // An empty answer from SerieNaoAberta means there is no objection to the series. Its message
    // is used only when no code was missing above, so it does not replace an earlier text.
    if (const QString m = SerieNaoAberta(ListSeriePosto->currentData().toString()); ok && !m.isEmpty()) {
        MensagemValidacao = m;
        return false;
    }
    // Any position but the first in this list needs a product, and no selection (-1) counts as
    // such too. The box checked is ecrProduto_[5], the one saved as RefProduto(6). Unlike the
    // series check, this one replaces an earlier message.
    if (EcrListVD->currentIndex() != 0 && ecrProduto_[5]->text().trimmed().isEmpty()) {
        MensagemValidacao = QStringLiteral("verifique as configurações do vale de desconto...");
        return false;
    }
    return ok;
}

// ---- the transfer ----------------------------------------------------------------------

void frmConfPosto::GuardaDadosEcra() { GuardaDadosEcra(cfg_); }

// Copies the controls into whichever settings object it is given, with no validation of its own.
// Gravar runs it twice, first on a copy and then on the live settings, so it has to give the same
// result each time and must not depend on what the target held before, except where a stored value
// is kept on purpose.
void frmConfPosto::GuardaDadosEcra(clsPostoVenda& c)
{

    // Geral
    c.setTipoDocCodigo(0, ecrCombo_[0]->Codigo());
    c.setEntidadeCodigo(ecrCombo_[1]->Codigo());
    c.setArmazemCodigo(ecrCombo_[2]->Codigo());
    c.setTipoPreco(posicao(ecrList0_));
    c.setRefInterna(aparado(ecrTxt_[0]));
    c.setExpedicao(aparado(ecrTxt_[1]));
    c.setLocalDescarga(aparado(ecrTxt_[2]));
    c.setTipoDocModelo(0, aparado(ecrTxt_[4]));
    c.setTipoDocImprimir(0, aparado(ecrTxt_[6]));
    c.setTipoDocPrint(0, marcada(chkPrint));
    c.setModeloSenha(aparado(ecrTxt_[5]));
    c.setImprimirSenha(aparado(ecrTxt_[7]));

    // Opções
    c.setUsaMesas(marcada(chkUsaMesas));
    c.setUsaPedidos(marcada(chkUsaPedidos));
    // Manual orders are on only when the automatic box is unchecked, the reverse of what the fill
    // does.
    c.setPedidosManuais(ChkPedAuto->checkState() == Qt::Unchecked);
    c.setControloMesa(marcada(chkCtrMesa));
    c.setLinhasBloqueadas(marcada(chkLinOFF));
    c.setBloqPagamento(marcada(chkBloqCaixa));
    // Three-state box, so its 0, 1 or 2 is stored; marcada would reduce the partial state to
    // false.
    c.setStockNegativo(valorCaixa(ecrStock));
    c.setMostraPrecos(marcada(chkVerPreco));
    c.setForcaIVAPvp(marcada(chkIVAInc));
    c.setCodAutoCli(marcada(chkAutoCli));
    c.setCodAutoProd(marcada(chkAutoProd));
    c.setListaDinamicaP(marcada(chkListaP));
    c.setImpGuiaAnulada(marcada(ChkBTAnula));
    // Stored exactly as typed, without the trimming most of the neighbouring codes get.
    c.setCodigoMesaFixa(MesaFixa->text());
    c.setVisto1(valorCaixa(stProduto_[0]));
    c.setVisto2(valorCaixa(stProduto_[1]));
    c.setConfirmaQuantidade(posicao(ListConfQt));
    c.setComoMensagem(posicao(ListConfMsg));
    c.setFiltroSTCliente(posicao(ListTipoCli));
    c.setCodCliInf(aparado(EcrCliInf));
    c.setCodCliSup(aparado(EcrCliSup));
    c.setBTTotalModelo(aparado(ecrTxt_[27]));
    c.setBtTotalImprimir(aparado(ecrTxt_[28]));
    c.setTotalTipoImpressao(posicao(ListImpTotal));
    c.setImpressaoAuto(marcada(chkImpAuto));
    c.setImpressaoAutoValor(Currency::fromDouble(ValorImpAuto->value()));

    // Caixa
    c.setCaixaCodigo(ecrCombo_[3]->Codigo());
    c.setCaixaCentralCodigo(ecrCombo_[8]->Codigo());
    c.setCategoriaCodigo(ecrCombo_[6]->Codigo());
    c.setCCustoCodigo(ecrCombo_[7]->Codigo());
    c.setPagamentoCod(0, ecrCombo_[4]->Codigo());
    c.setIgnoraDataCaixa(marcada(chkIgnDataOpen));
    c.setIgnoraFechocaixa(marcada(chkIgnFecho));
    c.setConfirmaFecho(marcada(ChkVerFecho));
    c.setTrocaBotao(marcada(chkBtTroca));
    c.setTrocaModelo(aparado(ecrTxt_[36]));
    c.setTrocaImpressora(aparado(ecrTxt_[35]));

    // Movimentos
    c.setAbtCaixaCodigo(ecrCombo_[5]->Codigo());
    c.setFchCaixaCodigo(ecrCombo_[9]->Codigo());
    c.setModeloAbertura(aparado(ecrTxt_[8]));
    c.setImprimirAbertura(aparado(ecrTxt_[12]));
    c.setModeloFecho(aparado(ecrTxt_[9]));
    c.setImprimirFecho(aparado(ecrTxt_[13]));
    c.setModeloMovimento(aparado(ecrTxt_[10]));
    c.setImprimirMovimento(aparado(ecrTxt_[14]));
    c.setModeloResumo(aparado(ecrTxt_[11]));
    c.setImprimirResumo(aparado(ecrTxt_[15]));
    c.setModeloGaveta(aparado(ecrTxt_[16]));
    c.setAbreSempre(marcada(chkgav));
    c.setReciboBotao(marcada(chkRecibos));
    c.setReciboModelo(aparado(ecrTxt_[37]));
    c.setReciboImpressora(aparado(ecrTxt_[38]));
    // A list that could not be read (no database) shows no type: the stored one stays unless
    // another was typed.
    if (ecrCombo_[26]->Linhas() > 0 || !ecrCombo_[26]->currentText().trimmed().isEmpty())
        c.setReciboID(ecrCombo_[26]->Existe() ? int32_t(ecrCombo_[26]->IdSel().toLongLong()) : 0);

    // Entradas/Saídas
    c.setRefCaixaCodigo(ecrCombo_[10]->Codigo());
    c.setTrcCaixaCodigo(ecrCombo_[11]->Codigo());
    c.setSgrCaixaCodigo(ecrCombo_[12]->Codigo());
    c.setCmpCaixaCodigo(ecrCombo_[13]->Codigo());

    // Documentos
    const struct {
        // Same rows as in CarregaConfiguracao, read in the other direction: slot 11, for instance,
        // takes its code from ecrCombo_[31], its model from ecrTxt_[47] and its printer from
        // ecrTxt_[48], and has no print flag to store.
        int slot, combo, modelo, impressora, imp;
    } docs[] = {{1, 14, 17, 18, 0}, {2, 15, 19, 20, 1}, {3, 16, 21, 22, 2}, {4, 17, 23, 24, 3}, {11, 31, 47, 48, -1},
                {5, 27, 41, 44, 4}, {6, 28, 42, 45, 5}, {7, 29, 43, 46, 6}, {8, 30, 39, 40, 7},  {10, 25, 34, 33, -1}};
    for (const auto& d : docs) {
        c.setTipoDocCodigo(d.slot, ecrCombo_[d.combo]->Codigo());
        c.setTipoDocModelo(d.slot, aparado(ecrTxt_[d.modelo]));
        c.setTipoDocImprimir(d.slot, aparado(ecrTxt_[d.impressora]));
        if (d.imp >= 0) c.setTipoDocPrint(d.slot, marcada(chkImp_[d.imp]));
    }
    c.setPageByPage(marcada(chkPagebyPage));
    c.setBloqBtConta(marcada(chkVerBtConta));
    c.setCorTouch(12, corOutros_[0]->BackColor());
    c.setCorTouch(13, btCorPag_[0]->BackColor());
    c.setCorTouch(14, corOutros_[1]->BackColor());
    c.setDocVDE(posicao(EcrListVD));
    // The sixth product is saved here, next to the discount voucher that needs it; the later loop
    // over products covers the first five only.
    c.setRefProduto(6, aparado(ecrProduto_[5]));

    // Pagamento
    for (int i = 1; i <= 5; ++i) c.setPagamentoCod(i, ecrCombo_[17 + i]->Codigo());
    c.setCorTouch(9, corOutros_[2]->BackColor());
    c.setCorTouch(10, btCorPag_[1]->BackColor());
    c.setCorTouch(11, corOutros_[3]->BackColor());

    // Locais Impressão, Relatorios
    for (int i = 0; i < 10; ++i) c.setModeloLocal(i + 1, ecrTxtMod_[i]->text());
    for (int i = 0; i < 6; ++i) {
        c.setRelMenu(i + 1, ecrMenu_[i]->text());
        c.setRelNome(i + 1, ecrFile_[i]->text());
        c.setRelUser(i + 1, ecrUsr_[i]->text());
    }

    // Generalidades
    c.setTemplateBTMenus(ecrTemplate_[0]->text());
    c.setTemplateBTGerais(ecrTemplate_[1]->text());
    c.setTemplateBTProdutos(ecrTemplate_[2]->text());
    c.setTemplateBTAtalhos(ecrTemplate_[3]->text());
    c.setTemplateBTMesas(ecrTemplate_[4]->text());
    c.setTemplateBTTeclado(ecrTemplate_[5]->text());
    c.setVerV2012(marcada(ChkV2012));
    c.setEstilo(posicao(ListEstilo));
    c.setTecladoNum(posicao(ListCorTeclado));
    c.setTecladoSimbPretos(marcada(ChkSimTeclado));
    const struct {
        // Must stay row for row equal to the table in CarregaConfiguracao. For the row {7, 54, 55,
        // 62, 1}, entry 54 comes from the label's background, 55 and 62 from the button's letters
        // and border, and depth 1 from nEfeito_[3].
        int k, fundo, letra, contorno, depth;
    } grupos[] = {{7, 54, 55, 62, 1}, {8, 58, 59, 64, 0}, {9, 60, 61, 65, 3}, {10, 56, 57, 63, 2},
                  {11, 33, 34, 35, 5}, {12, 31, 32, 66, 4}, {13, 68, 69, 70, 6}};
    for (const auto& g : grupos) {
        c.setCorTouch(g.fundo, lblCor_[g.k]->BackColor());
        c.setCorTouch(g.letra, btnCor_[g.k]->ForeColor());
        c.setCorTouch(g.contorno, btnCor_[g.k]->BorderColor());
        c.setBT_Depth(g.depth, inteiro(nEfeito_[g.k - 4]));
        c.setBT_BorderVisible(g.depth, marcada(chkBordas_[g.k - 7]));
    }
    // The titles-and-items border is read twice: by the item panels and by their buttons.
    c.setCorTouch(67, btnCor_[11]->BorderColor());
    const struct {
        // Same rows as the key table of the fill; here the key colour is taken from the label and
        // the symbol colour from the button.
        int k, tecla, simbolo;
    } teclas[] = {{3, 39, 36}, {4, 41, 38}, {5, 53, 52}, {6, 40, 37}};
    for (const auto& t : teclas) {
        c.setCorTouch(t.tecla, lblCor_[t.k]->BackColor());
        c.setCorTouch(t.simbolo, btnCor_[t.k]->ForeColor());
    }
    c.setCorTouch(42, lblCor_[2]->BackColor());
    c.setCorTouch(43, int32_t(menu_[0]->ColorBotoes()));
    c.setCorTouch(44, int32_t(menu_[0]->ForeColor()));
    c.setCorTouch(45, int32_t(menu_[0]->SelectBackColor()));
    c.setCorTouch(46, int32_t(menu_[0]->SelectForeColor()));
    c.setCorTouch(47, int32_t(menu_[1]->ColorBotoes()));
    c.setCorTouch(48, int32_t(menu_[1]->ForeColor()));
    c.setBT_Depth(7, inteiro(menu3D0_));

    // Produtos
    c.setProdutoColunas(inteiro(ecrCol_[0]));
    c.setProdutoLinhas(inteiro(ecrLin_[0]));
    // Indexes of the letter colours for the three samples, matching the choice made when the fill
    // calls setTmpFont.
    const int corLetra[3] = {6, 8, 17};
    for (int i = 0; i < 3; ++i) {
        c.setContorno(i, simples(nBordo_[i]));
        c.setEfeito3D(i, simples(nEfeito_[i]));
        c.setEspacoHoriz(i, simples(ecrEspHor_[i]));
        c.setEspacoVert(i, simples(ecrEspVert_[i]));
        c.setNomeImg(i, ecrDir_[i]->text());
        // The sample label is the only holder of the chosen font, so name, size and weight are
        // taken from it and the colour from tmpFontCor_, both set by setTmpFont.
        const QFont f = tmpFont_[i]->font();
        c.setLetraNome(i, f.family());
        c.setLetraSize(i, float(f.pointSizeF()));
        c.setLetraBold(i, f.bold());
        c.setCorTouch(corLetra[i], tmpFontCor_[i]);
    }
    c.setNomeImg(4, ecrDir_[4]->text());
    c.setCorTouch(5, corFundo_[0]->BackColor());
    c.setCorTouch(19, corShadow_[0]->BackColor());
    c.setCorTouch(23, corHighlight_[0]->BackColor());
    c.setCorTouch(15, corProd_[0]->BackColor());
    c.setCorTouch(50, corFundo_[4]->BackColor());
    c.setVerImagensProduto(marcada(ChkImgProduto));
    c.setProdutoImgText(marcada(ChkTxImgProd));
    c.setTpDesignBtProd(posicao(ListaBtProd));
    c.setBtGrupoAtalho(marcada(chkGrupoEsquema));
    c.setTextoGrupo(aparado(ecrTxt_[49]));
    c.setAtalhos(marcada(chkAtalhos));
    c.setAtalhoDireita(EcrAtalhos->currentIndex() == 1);
    c.setAtalhoLinhas(inteiro(ecrLin_[2]));
    c.setAtalhoLargura(simples(ecrLargura0_));
    c.setCorTouch(16, corFundo_[2]->BackColor());
    c.setCorTouch(21, corShadow_[2]->BackColor());
    c.setCorTouch(25, corHighlight_[2]->BackColor());
    c.setCorTouch(18, corProd_[2]->BackColor());

    // Mesas
    c.setMesaColunas(inteiro(ecrCol_[1]));
    c.setMesaLinhas(inteiro(ecrLin_[1]));
    c.setCorTouch(7, corFundo_[1]->BackColor());
    c.setCorTouch(20, corShadow_[1]->BackColor());
    c.setCorTouch(24, corHighlight_[1]->BackColor());
    for (int i = 0; i < 4; ++i) c.setCorTouch(i + 1, corSelMesa_[i]->BackColor());
    c.setCorTouch(30, CorMesaCheia->BackColor());
    c.setCorTouch(51, corFundo_[3]->BackColor());
    c.setVerImagensMesa(marcada(ChkImgMesa));
    c.setMesaImgText(marcada(chKTxImgMesa));
    // Inverted like the fill: the card box unchecked stores CfgMesa as true.
    c.setCfgMesa(chkCartao->checkState() == Qt::Unchecked);
    c.setDesenhoMesas(marcada(chkDesenho));

    c.setMesaFormato(EcrTituMesa->text());
    c.setValorMesaFormato(EcrFormato->text());
    c.setAutoRefreshMesa(marcada(ChkAutoMesa));
    c.setMesaValor(marcada(chkEtiqValor));
    c.setMesaValorEuro(marcada(ChkEtiqEuro));
    c.setMesaValorZero(marcada(chkEtiqZero));
    c.setMesaValorAltura(simples(btDim_[0]));
    c.setMesaValorLargura(simples(btDim_[1]));
    c.setMesaValorInferior(simples(btDim_[2]));

    // Divisão Conta/Rápidos
    c.setDivContaDocCod(ecrCombo_[23]->Codigo());
    c.setDivContaEntCod(ecrCombo_[24]->Codigo());
    // Only the typed references are stored. The ID kept in each box's "Tag" is left out, and the
    // next fill looks it up again from the reference.
    for (int i = 0; i < 5; ++i) c.setRefProduto(i + 1, aparado(ecrProduto_[i]));
    c.setConfirmaDivisao(marcada(chkConfDiv));
    c.setDivContaSepararIVA(marcada(chkSpIva));
    c.setRapidosValida(marcada(chkRapidos));
    // The target may already hold entries, from the loaded lines or from the live settings, and
    // RapidosAdd would append to them.
    c.RapidosClear();
    for (int i = 0; i < ListaRapidos->count(); ++i) c.RapidosAdd(ListaRapidos->item(i)->text());

    // Balanças/Visor
    c.setDisplayActivo(marcada(ecrFlag_[4]));
    c.setBalancaActiva(marcada(ecrFlag_[0]));
    c.setVisorExternoUsa(marcada(ecrFlag_[1]));
    // Reads back the flag stored on the line above, so the two must stay in this order. With the
    // display in use, position 1 is stored as monitor 2; with it off, the number is 1 whatever the
    // list shows.
    c.setVisorExternoNum(c.VisorExternoUsa() ? int16_t(EcrlisttMon->currentIndex() + 1) : int16_t(1));

    // Avançadas
    c.setShutdown(posicao(EcrShutdown));
    c.setUsoReceptor(marcada(chkRecebe));
    c.setTimeMsg(inteiro(ecrNum_[0]));
    c.setPathCmdPDA(aparado(ecrTxt_[31]));
    c.setCodServer(aparado(CodServer));
    c.setAppExterna(aparado(ecrTxt_[29]));
    c.setMenuExterna(aparado(ecrTxt_[32]));
    c.setPathAppExterna(aparado(ecrTxt_[30]));
    c.setDiasDocumentos(inteiro(ecrNum_[5]));
    c.setDiasSessao(inteiro(ecrNum_[6]));
    c.setDiasEncomendas(inteiro(ecrNum_[7]));
    c.setBackupSempre(marcada(ChkBackup));
    // The mask starts from zero because the loop can only add bits; without this a box just
    // cleared would keep its old bit. Boxes 0 and 3 checked give 1 | 8 = 9.
    c.setBackup(0);
    for (int i = 0; i < 7; ++i)
        c.setBackup(int16_t(c.Backup() | (marcada(ckhBAK_[i]) ? (1 << i) : 0)));
    c.setPagDirectoON(marcada(ChkPagDirON));
    c.setNIFDirecto(marcada(ChkNIfDirecto));
    c.setPOSLigado(marcada(ChkPOS));
    c.setOpPOS(marcada(ChkOpPOS));
    c.setEstrelaON(marcada(chkStar));
    c.setSuspendePC(marcada(ChkSuspende));
    c.setCfgVisorPos(posicao(PosVisor));
    c.setSaltaParaMesas(marcada(chkSalta));
    c.setBloqBtGaveta(marcada(chkVerBtGaveta));
    c.setMaximizar(marcada(chkMaximizar));
    c.setContaEsquerda(marcada(chkConta));
    // The width is held between 75 and 200 in the control itself, so the screen shows what is
    // stored: 250 becomes 200 and 40 becomes 75. On the second run made by Gravar the value is
    // already inside the range.
    if (EcrLarg->value() > 200) EcrLarg->setValue(200);
    if (EcrLarg->value() < 75) EcrLarg->setValue(75);
    c.setLarguraConta(inteiro(EcrLarg));
    c.setDescontosModoKV_OFF(marcada(chkDescKV));
    c.setPrecoDescCliente(marcada(chkPrCli));
    c.setNotasProduto(marcada(ChkNotasQT));
    c.setNotasSubDE(marcada(ChkNotasDE));
    c.setUsoEcraQTOFF(marcada(ChkEcrQT));
    c.setVerExistencia(marcada(chkVERE));
    c.setAutorizaDescontos(marcada(ChkDesconto));
    c.setUsoLotesOFF(marcada(chkLotesOFF));
    c.setOrdemLotes(posicao(ListLotes));
    c.setUsoEntProducao(marcada(chkTP));
    c.setOpcaoBTLast(posicao(ListImpBT));
    c.setPodeMinimizar(marcada(chkMinimizar));
    c.setUsaEquipMesa(marcada(chkUsaEquipMesa));
    c.setEstafetaImp(marcada(chkEstafeta));
    c.setScrSaverEnabled(marcada(chkSCR));
    c.setScrSaverTime(inteiro(ecrNum_[4]));
    c.setQtNegativa(marcada(chkQtNeg));
    c.setOldProduto(marcada(chkOldProd));
    c.setOldCliente(marcada(chkOldCliente));
    c.setEnviaGuiaAT(marcada(chkEnviaAT));
    c.setTempoEnvioAT(inteiro(TpEnvioAT));
    c.setForca274(marcada(chkPort274));
    c.setMostraCfgIVA(marcada(chkTIva));
    c.setMostraNLinConta(marcada(chkNLinConta));
    c.setEditarLinha(marcada(chkEdtLin));
    c.setPrefixoCodBar(inteiro(EcrPrefixoCBar));
    c.setInventarioON(marcada(chkInv));
    // Depends on the flag stored just before. With the inventory off the ID is 0; with it on but
    // nothing selected, the empty text also converts to 0.
    c.setInventarioID(c.InventarioON() ? int32_t(CbInventario->currentData().toString().toLongLong()) : 0);
    c.setCodeATUsa(marcada(ChkAtCode));
    // The obligation is kept only together with the use of the code, so the settings never hold it
    // as required while unused. It reads the flag set on the line above.
    c.setCodeATObriga(c.CodeATUsa() && marcada(ChkATCodeOb));
    // A list never filled (the settings not shown) leaves the series as it was.
    if (ListSeriePosto->count() > 0) c.setSeriePropria(ListSeriePosto->currentData().toString());
}

// ---- the two buttons -------------------------------------------------------------------

namespace {
// One file of a save, prepared completely in memory before the disk is touched: where it goes, its
// full contents and its own error message.
struct FicheiroGravar {
    QString caminho;
    QByteArray bytes;
    QString falha; // what the operator reads when this one cannot be written
};

// Writes every file whole, or none: when one cannot be written, those already written get
// their old contents back (a file that did not exist goes again); a file there that cannot be
// read first, and so could not be put back, stops it before anything is written. The failed
// file's message, and the reason for the technician (none for the settings file, whose message
// says it all); a file that could not be put back is named to the operator.
platform::Resultado gravaTodos(const std::vector<FicheiroGravar>& ficheiros, const QString& pasta)
{
    // Position 0 is taken to be the settings file, so the list given by the caller must start with
    // it. Its reason is left empty, and Gravar uses that emptiness to choose which kind of message
    // to show.
    const auto falhou = [&](size_t i, const QString& motivo, const QString& aMais = {}) {
        return platform::Resultado::falha(platform::Falha::Motor, ficheiros[i].falha + aMais, i == 0 ? QString() : motivo);
    };
    // Runs parallel to ficheiros: entry k holds the old bytes of file k, or nothing when the file
    // did not exist. A failed read also gives nothing but returns at once, so in the writing loop
    // an empty entry can only mean a new file.
    std::vector<std::optional<QByteArray>> antes;
    for (size_t i = 0; i < ficheiros.size(); ++i) {
        const QFileInfo info(ficheiros[i].caminho);
        // exists() follows links and is false for a link whose target is gone. Testing isSymLink()
        // too sends such a link to the read instead of counting it as absent, which would let the
        // undo step delete it.
        if (!info.exists() && !info.isSymLink()) {
            antes.push_back(std::nullopt);
            continue;
        }
        QString motivo;
        antes.push_back(platform::readFile(ficheiros[i].caminho, platform::limits::settings, &motivo));
        if (!antes.back()) return falhou(i, motivo);
    }
    // Starts only after the first loop has the old contents of every existing file in memory,
    // since a write destroys the only other copy.
    for (size_t i = 0; i < ficheiros.size(); ++i) {
        QString motivo;
        if (platform::writeFile(ficheiros[i].caminho, ficheiros[i].bytes, &motivo, pasta)) continue;
        QStringList naoRepostos;
        // Goes back over the files written before the failing one: a failure at i = 2 puts back 0
        // and 1, and a failure at i = 0 has nothing to undo.
        for (size_t k = 0; k < i; ++k) {
            // Existing files get their old bytes, new ones are removed. A failure here does not
            // stop the loop, so the remaining files are still put back, and only the names of
            // those left with new contents are collected.
            const bool reposto = antes[k] ? platform::writeFile(ficheiros[k].caminho, *antes[k], nullptr, pasta) : QFile::remove(ficheiros[k].caminho);
            if (!reposto) naoRepostos << QFileInfo(ficheiros[k].caminho).fileName();
        }
        return falhou(i, motivo, naoRepostos.isEmpty() ? QString() : QStringLiteral("\r\nFicaram com as configurações novas: ") + naoRepostos.join(QStringLiteral(", ")) + u'.');
    }
    return {};
}
} // namespace

// Order matters throughout: check the screen, build the new settings on a copy, write the files,
// and only then change cfg_. Leaving at either failure keeps the live settings as they were and
// the screen open, so the operator can correct and try again.
void frmConfPosto::Gravar()
{
    // Override cursors stack in Qt, so this one is taken off again before the message box can
    // appear; otherwise the operator would face the box with a wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool valido = ValidaConfiguracao();
    QApplication::restoreOverrideCursor();
    if (!valido) {
        RotinasPosto::MostraMsgBox(MensagemValidacao, 16, QString());
        return;
    }
    // The new settings on a copy first: the live ones change only once every file is written.
    clsPostoVenda novo;
    // The copy starts from the live folder, index, name and lines, so that what this screen does
    // not edit is carried into the new file. The screen's values go on last, over the loaded
    // lines.
    novo.setPasta(cfg_.Pasta());
    novo.setIndiceConfig(cfg_.IndiceConfig());
    novo.setNomeConfig(cfg_.NomeConfig());
    novo.CarregaLinhasCFG(cfg_.LinhasCFG());
    novo.setFileCfg(cfg_.FileCfg());
    GuardaDadosEcra(novo);
    // The editor gives its lines ended by \n alone, while these files use \r\n: "a\nb" is written
    // as "a\r\nb". The lambda returns the encoded bytes, so both device texts are ready before the
    // first write.
    const auto dispositivo = [](QPlainTextEdit* editor) {
        QString texto = editor->toPlainText();
        texto.replace(u'\n', QStringLiteral("\r\n"));
        return platform::TextFile::encode(texto);
    };
    const QDir pasta(Pasta());
    // The settings file has to stay first, because gravaTodos treats position 0 differently when
    // it reports a failure.
    const std::vector<FicheiroGravar> ficheiros{
        {cfg_.CaminhoFicheiroCfg(), novo.BytesCFG(), QStringLiteral("Configurações mal definidas.")},
        {pasta.filePath(QStringLiteral("CFGBAL.txt")), dispositivo(cfgBalanca), QStringLiteral("FALHA AO GRAVAR CONFIGURAÇÕES DA BALANÇA.")},
        {pasta.filePath(QStringLiteral("CFGVISOR.txt")), dispositivo(cfgVisor), QStringLiteral("FALHA AO GRAVAR CONFIGURAÇÕES DO VISOR.")}};
    if (const platform::Resultado gravados = gravaTodos(ficheiros, Pasta()); !gravados) {
        // No technical text means the message is complete by itself and goes in a plain box;
        // otherwise the reason is passed along with the error.
        if (gravados.textoMotor().isEmpty()) RotinasPosto::MostraMsgBox(gravados.texto(), 16, QString());
        else DV2004RotinasBase::MostraErro(gravados.texto(), -1, gravados.textoMotor());
        return;
    }
    // Reached only when all the files are written, so a failed save leaves these buttons as they
    // were.
    for (int i = 0; i < 2; ++i) {
        btVisor_[i]->setEnabled(false);
        btBalanca_[i]->setEnabled(false);
    }
    // The same transfer again, now on the live settings. The controls have not been refilled since
    // the copy was made, so cfg_ ends up with the values that were just written.
    GuardaDadosEcra(cfg_);
    RotinasPosto::MostraMsgBox(QStringLiteral("CONFIGURAÇÃO CONCLUIDA COM EXITO."), 64, QString());
    Sair();
}

// Closes the screen in one of two ways. While bCarrega is set it ends the dialog as accepted;
// otherwise it is merely hidden and no result is set. The flag is cleared before accept(), so
// anything that reacts to the closing already finds it off, and a later fill does nothing until it
// is set again.
void frmConfPosto::Sair()
{
    if (bCarrega) {
        bCarrega = false;
        accept();
    } else hide();
}
