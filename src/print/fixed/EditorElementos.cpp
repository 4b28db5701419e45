/*
 * Copies an element's properties between the editor's canvas and its grid record, one setter at a
 * time. Both directions need a record with an element already selected, since its accessors throw
 * VbError 91 otherwise. Guarda leaves the record's CampoID, Seccao, ViasVer, cmdSQL and charset as
 * they were.
 */
#include "print/fixed/EditorElementos.h"

namespace EditorElementos {

void Guarda(const cls2004EditElemento& e, Cls2004EditObjectoX& r)
{
    r.setTexto(e.texto());
    r.setFormato(e.Formato);
    r.setNome(e.nome());
    // Each of the four setters rewrites only its own part of the shared dimension text, so their
    // order is free.
    r.setEsquerda(e.Esquerda());
    r.setTopo(e.Topo());
    r.setLargura(e.Largura());
    r.setAltura(e.Altura());
    r.setCor(e.Cor());
    r.setCorFundo(e.CorFundo());
    r.setTemBorders(e.TemBorders());
    r.setTemImagem(e.TemImagem());
    r.setAjustaImagem(e.AjustaImagem());
    r.setTransparente(e.Transparente());
    r.setRotacao(e.Rotacao);
    r.setVisivel(e.Visivel);
    // Any non-zero value is saved as "1" and comes back from Le as -1: a 5 returns as -1.
    r.setEspecial(e.Especial != 0);
    r.setExtenso(e.Extenso != 0);
    r.setLinha(e.Linha != 0);
    r.setCampoNome(e.CampoNome());
    r.setTipo(e.Tipo());
    r.setAlignHorizontal(e.alignHoriz());
    r.setAlignVertical(e.alignVert());
    const QFont f = e.Letra();
    r.setLetraName(f.family());
    r.setLetraSize(f.pointSizeF());
    r.setLetraBold(f.bold());
    r.setLetraItalic(f.italic());
    r.setLetraUnderline(f.underline());
    r.setLetraStrikethru(f.strikeOut());
}

void Le(Cls2004EditObjectoX& r, cls2004EditElemento& e)
{
    e.setTexto(r.texto());
    e.Formato = r.Formato();
    e.setNome(r.nome());
    e.setEsquerda(r.Esquerda());
    e.setTopo(r.Topo());
    e.setLargura(r.Largura());
    e.setAltura(r.Altura());
    e.setCor(r.Cor());
    e.setTransparente(r.Transparente());
    e.setCorFundo(r.CorFundo());
    e.setTemBorders(r.TemBorders());
    e.setAjustaImagem(r.AjustaImagem());
    e.Rotacao = r.Rotacao();
    e.Visivel = r.Visivel();
    e.Especial = r.Especial() ? -1 : 0;
    e.Extenso = r.Extenso() ? -1 : 0;
    e.Linha = r.Linha() ? -1 : 0;
    // The kind follows whichever of picture and data field was saved as deciding.
    if (r.Tipo() == 1) {
        // Both branches copy the same two values and differ only in order: with Tipo 1 the picture
        // setting goes last, otherwise the field name does. Merging them would lose that choice.
        e.setCampoNome(r.CampoNome());
        e.setTemImagem(r.TemImagem());
    } else {
        e.setTemImagem(r.TemImagem());
        e.setCampoNome(r.CampoNome());
    }
    e.setAlignHoriz(r.AlignHorizontal());
    e.setAlignVert(r.AlignVertical());
    QFont f(r.LetraName());
    // Qt refuses a point size of zero or less, so such a record gets 8 points.
    f.setPointSizeF(r.LetraSize().toDouble() > 0 ? r.LetraSize().toDouble() : 8);
    f.setBold(r.LetraBold());
    f.setItalic(r.LetraItalic());
    f.setUnderline(r.LetraUnderline());
    f.setStrikeOut(r.LetraStrikethru());
    e.setLetra(f);
}

} // namespace EditorElementos
