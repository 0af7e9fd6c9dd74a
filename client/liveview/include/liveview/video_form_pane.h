#pragma once
// The grid's pane adapter of the live pane twins VideoForm and VideoForm_D3D.
class GridPane;
class MainviewVideoWidget;

// A pane of the render mode's twin (d3d: VideoForm_D3D) with the grid as
// parent and that view index; null when the twins are not part of the build.
GridPane* makeVideoFormPane(MainviewVideoWidget* grid, int index, bool d3d);
