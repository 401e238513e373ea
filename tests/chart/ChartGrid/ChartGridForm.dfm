object ChartGridForm: TForm
  Left = 0
  Top = 0
  Caption = 'Probe points'
  ClientHeight = 380
  ClientWidth = 760
  object Chart1: TChart
    Left = 0
    Top = 0
    Width = 400
    Height = 380
    BevelOuter = bvNone
    Color = clWhite
    View3D = False
    object Line1: TLineSeries
      SeriesColor = clRed
      Title = 'Probe 1'
      Pointer.Visible = True
    end
    object Line2: TLineSeries
      SeriesColor = clBlue
      Title = 'Probe 2'
    end
    object Bar1: TBarSeries
      SeriesColor = clGreen
      Title = 'Limits'
    end
  end
  object ChartGrid1: TChartGrid
    Left = 408
    Top = 8
    Width = 344
    Height = 330
    Chart = Chart1
    ShowColors = True
  end
  object ChartGridNavigator1: TChartGridNavigator
    Left = 408
    Top = 346
    Width = 344
    Height = 25
    Grid = ChartGrid1
  end
end
