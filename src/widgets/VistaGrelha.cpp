#include "widgets/VistaGrelha.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace widgets {

namespace {

QJsonArray vistaChaves(const QList<ChaveVista>& l)
{
    QJsonArray a;
    for (const ChaveVista& k : l) a.append(QJsonArray{k.IndiceColuna, k.Sentido});
    return a;
}

QList<ChaveVista> vistaLeChaves(const QJsonValue& v)
{
    QList<ChaveVista> l;
    for (const QJsonValue& k : v.toArray()) {
        const QJsonArray p = k.toArray();
        l.append({p.at(0).toInt(), p.at(1).toInt(1) < 0 ? -1 : 1});
    }
    return l;
}

} // namespace

QString VistaGrelha::Texto() const
{
    QJsonObject o{{"versao", 1},
                  {"ModoVista", ModoVista},
                  {"TitulosVisiveis", TitulosVisiveis},
                  {"AlturaTitulos", AlturaTitulos},
                  {"AlturaLinhas", AlturaLinhas},
                  {"ColunasFixas", ColunasFixas},
                  {"LinhasGrelha", LinhasGrelha},
                  {"LinhaTotais", LinhaTotais},
                  {"LetraTitulos", LetraTitulos},
                  {"LetraLinhas", LetraLinhas},
                  {"CorTitulos", qint64(CorTitulos)},
                  {"FundoTitulos", qint64(FundoTitulos)},
                  {"CorLinhas", qint64(CorLinhas)},
                  {"FundoGrelha", qint64(FundoGrelha)},
                  {"EtiquetaGrelha", EtiquetaGrelha},
                  {"ChavesOrdenacao", vistaChaves(ChavesOrdenacao)},
                  {"ChavesGrupo", vistaChaves(ChavesGrupo)}};
    o["Cabecalho"] = QJsonArray{Cabecalho[0], Cabecalho[1], Cabecalho[2]};
    QJsonArray op;
    for (bool b : OpcoesPagina) op.append(b);
    o["OpcoesPagina"] = op;
    QJsonArray cols;
    for (const ColunaVista& c : Colunas)
        cols.append(QJsonObject{{"Chave", c.Chave},
                                {"Indice", c.Indice},
                                {"CampoDados", c.CampoDados},
                                {"OrigemSQL", c.OrigemSQL},
                                {"TipoDados", c.TipoDados},
                                {"Titulo", c.Titulo},
                                {"Visivel", c.Visivel},
                                {"Largura", c.Largura},
                                {"Posicao", c.Posicao},
                                {"Formato", c.Formato},
                                {"FormatoGrupo", c.FormatoGrupo},
                                {"PrefixoGrupo", c.PrefixoGrupo},
                                {"Funcao", c.Funcao},
                                {"FormatoTotais", c.FormatoTotais},
                                {"AlinhamentoTitulo", c.AlinhamentoTitulo},
                                {"AlinhamentoDados", c.AlinhamentoDados},
                                {"FiltroColuna", c.FiltroColuna},
                                {"TextoAuxiliar", c.TextoAuxiliar}});
    o["Colunas"] = cols;
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

bool VistaGrelha::DeTexto(const QString& texto)
{
    QJsonParseError e;
    const QJsonDocument d = QJsonDocument::fromJson(texto.toUtf8(), &e);
    if (e.error != QJsonParseError::NoError || !d.isObject() || !d.object().contains("Colunas")) return false;
    const QJsonObject o = d.object();
    VistaGrelha v;
    v.ModoVista = o["ModoVista"].toInt();
    v.TitulosVisiveis = o["TitulosVisiveis"].toBool(true);
    v.AlturaTitulos = o["AlturaTitulos"].toInt();
    v.AlturaLinhas = o["AlturaLinhas"].toInt();
    v.ColunasFixas = o["ColunasFixas"].toInt();
    v.LinhasGrelha = o["LinhasGrelha"].toInt(-1);
    v.LinhaTotais = o["LinhaTotais"].toInt();
    v.LetraTitulos = o["LetraTitulos"].toString();
    v.LetraLinhas = o["LetraLinhas"].toString();
    v.CorTitulos = quint32(o["CorTitulos"].toInteger(v.CorTitulos));
    v.FundoTitulos = quint32(o["FundoTitulos"].toInteger(v.FundoTitulos));
    v.CorLinhas = quint32(o["CorLinhas"].toInteger(v.CorLinhas));
    v.FundoGrelha = quint32(o["FundoGrelha"].toInteger(v.FundoGrelha));
    v.EtiquetaGrelha = o["EtiquetaGrelha"].toString();
    v.ChavesOrdenacao = vistaLeChaves(o["ChavesOrdenacao"]);
    v.ChavesGrupo = vistaLeChaves(o["ChavesGrupo"]);
    const QJsonArray cab = o["Cabecalho"].toArray();
    for (int i = 0; i < 3; ++i) v.Cabecalho[size_t(i)] = cab.at(i).toString();
    const QJsonArray op = o["OpcoesPagina"].toArray();
    for (int i = 0; i < 5; ++i) v.OpcoesPagina[size_t(i)] = op.at(i).toBool();
    for (const QJsonValue& cv : o["Colunas"].toArray()) {
        const QJsonObject c = cv.toObject();
        ColunaVista k;
        k.Chave = c["Chave"].toString();
        k.Indice = c["Indice"].toInt();
        k.CampoDados = c["CampoDados"].toString();
        k.OrigemSQL = c["OrigemSQL"].toString();
        k.TipoDados = c["TipoDados"].toInt();
        k.Titulo = c["Titulo"].toString();
        k.Visivel = c["Visivel"].toBool(true);
        k.Largura = c["Largura"].toInt();
        k.Posicao = c["Posicao"].toInt();
        k.Formato = c["Formato"].toString();
        k.FormatoGrupo = c["FormatoGrupo"].toString();
        k.PrefixoGrupo = c["PrefixoGrupo"].toString();
        k.Funcao = c["Funcao"].toInt();
        k.FormatoTotais = c["FormatoTotais"].toString();
        k.AlinhamentoTitulo = c["AlinhamentoTitulo"].toInt();
        k.AlinhamentoDados = c["AlinhamentoDados"].toInt();
        k.FiltroColuna = c["FiltroColuna"].toString();
        k.TextoAuxiliar = c["TextoAuxiliar"].toString();
        v.Colunas.push_back(k);
    }
    *this = std::move(v);
    return true;
}

const ColunaVista* VistaGrelha::Coluna(const QString& chave) const
{
    for (const ColunaVista& c : Colunas)
        if (c.Chave.compare(chave, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

} // namespace widgets
