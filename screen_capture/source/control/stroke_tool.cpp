#include "stroke_tool.h"

void StrokeTool::Press(POINT p, const RECT& selection, const RECT& canvas)
{
    stroke_.Press(p, tools_.tool, tools_.penSize, selection, canvas);
    if (tools_.tool == kKindMosaic) layers_.PrepareMosaicSource(tools_.mosaicLevel);
}

RECT StrokeTool::Move(POINT p, bool shiftHeld)
{
    // The slider may have moved since the stroke began: the next points use the new level.
    if (tools_.tool == kKindMosaic && !layers_.MosaicSourceIsFor(tools_.mosaicLevel))
        layers_.PrepareMosaicSource(tools_.mosaicLevel);
    return stroke_.Move(p, shiftHeld);
}

void StrokeTool::Release(POINT p, bool shiftHeld)
{
    if (auto finished = stroke_.Release(p, shiftHeld)) {
        ToolAttributes attributes;
        attributes.penSize = tools_.penSize;
        attributes.colour = tools_.colour;
        attributes.mosaicLevel = tools_.mosaicLevel;
        actions_.Commit(std::move(*finished), attributes);
    }
}

void StrokeTool::PaintPreview(SOUI::IRenderTarget* rt) const
{
    if (!stroke_.Drawing()) return;
    std::shared_ptr<PixelatedPicture> picture;
    if (tools_.tool == kKindMosaic) picture = collection_.MosaicPicture(tools_.mosaicLevel);
    stroke_.PaintPreview(rt, tools_.colour, picture ? picture->bitmap.get() : nullptr);
}
