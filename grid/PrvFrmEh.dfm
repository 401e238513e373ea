object PreviewFormEh: TPreviewFormEh
  Left = 190
  Top = 110
  Width = 696
  Height = 480
  Caption = 'Preview'
  ClientHeight = 453
  ClientWidth = 688
  Color = clBtnFace
  Font.Charset = 1
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  KeyPreview = True
  OldCreateOrder = False
  Scaled = False
  WindowState = wsMaximized
  OnClose = FormClose
  OnCreate = FormCreate
  OnKeyDown = FormKeyDown
  PixelsPerInch = 96
  TextHeight = 13
  object tbrMain: TToolBar
    Left = 0
    Top = 0
    Width = 688
    Height = 25
    AutoSize = True
    ButtonHeight = 21
    ButtonWidth = 80
    EdgeBorders = [ebTop, ebBottom]
    Flat = True
    ShowCaptions = True
    ParentShowHint = False
    ShowHint = True
    TabOrder = 0
    Wrapable = False
    object tbtPrint: TToolButton
      Left = 0
      Top = 2
      Caption = 'Print'
      Hint = 'Print'
      ImageIndex = 0
      OnClick = tbtPrintClick
    end
    object tbtPrinterSetupDialog: TToolButton
      Left = 80
      Top = 2
      Caption = 'Printer setup'
      Hint = 'Printer setup'
      ImageIndex = 2
      OnClick = tbtPrinterSetupDialogClick
    end
    object tbtScale: TToolButton
      Left = 160
      Top = 2
      Caption = 'Scale'
      DropdownMenu = pmnScale
      Hint = 'Scale'
      ImageIndex = 3
      Style = tbsDropDown
      OnClick = tbtScaleClick
    end
    object tbtPrevPage: TToolButton
      Left = 240
      Top = 2
      Caption = 'Previous'
      Hint = 'Previous page'
      ImageIndex = 4
      OnClick = tbtPrevPageClick
      OnMouseDown = tbtPrevPageMouseDown
      OnMouseUp = tbtPrevPageMouseUp
    end
    object tbtNextPage: TToolButton
      Left = 320
      Top = 2
      Caption = 'Next'
      Hint = 'Next page'
      ImageIndex = 5
      OnClick = tbtNextPageClick
      OnMouseDown = tbtNextPageMouseDown
      OnMouseUp = tbtNextPageMouseUp
    end
    object tbStop: TToolButton
      Left = 400
      Top = 2
      Caption = 'Stop'
      ImageIndex = 7
      OnClick = tbStopClick
    end
    object tbClose: TToolButton
      Left = 480
      Top = 2
      Caption = 'Close'
      Hint = 'Close preview'
      ImageIndex = 8
      OnClick = tbCloseClick
    end
  end
  object Splitter: TSplitter
    Left = 0
    Top = 25
    Width = 688
    Height = 3
    Cursor = crVSplit
    Align = alTop
    MinSize = 1
  end
  object PreviewEh1: TPreviewBox
    Left = 0
    Top = 28
    Width = 688
    Height = 406
    Align = alClient
    BorderStyle = bsNone
    TabOrder = 1
    HorzScrollBar.Tracking = True
    VertScrollBar.Tracking = True
    OnPrinterPreviewChanged = PreviewEh1PrinterPreviewChanged
    OnOpenPreviewer = PreviewEh1OpenPreviewer
  end
  object stbMain: TStatusBar
    Left = 0
    Top = 434
    Width = 688
    Height = 19
    SimplePanel = True
    SimpleText = 'Page 1 of 5'
  end
  object imlMain: TImageList
    Height = 32
    Width = 32
    Left = 40
    Top = 64
  end
  object pmnScale: TPopupMenu
    Left = 72
    Top = 64
    object mni500: TMenuItem
      Caption = '500%'
      GroupIndex = 1
      RadioItem = True
      OnClick = mniScaleClick
    end
    object mni200: TMenuItem
      Tag = 1
      Caption = '200%'
      GroupIndex = 1
      RadioItem = True
      OnClick = mniScaleClick
    end
    object mni150: TMenuItem
      Tag = 2
      Caption = '150%'
      GroupIndex = 1
      RadioItem = True
      OnClick = mniScaleClick
    end
    object mni100: TMenuItem
      Tag = 3
      Caption = '100%'
      GroupIndex = 1
      RadioItem = True
      OnClick = mniScaleClick
    end
    object mni75: TMenuItem
      Tag = 4
      Caption = '75%'
      GroupIndex = 1
      RadioItem = True
      OnClick = mniScaleClick
    end
    object mni50: TMenuItem
      Tag = 5
      Caption = '50%'
      GroupIndex = 1
      RadioItem = True
      OnClick = mniScaleClick
    end
    object mni25: TMenuItem
      Tag = 6
      Caption = '25%'
      GroupIndex = 1
      RadioItem = True
      OnClick = mniScaleClick
    end
    object mni10: TMenuItem
      Tag = 7
      Caption = '10%'
      GroupIndex = 1
      RadioItem = True
      OnClick = mniScaleClick
    end
    object mniWidth: TMenuItem
      Tag = 8
      Caption = 'Page Width'
      GroupIndex = 1
      RadioItem = True
      OnClick = mniScaleClick
    end
    object mniFull: TMenuItem
      Tag = 9
      Caption = 'Whole Page'
      Checked = True
      GroupIndex = 1
      RadioItem = True
      OnClick = mniScaleClick
    end
  end
  object Timer1: TTimer
    Enabled = False
    OnTimer = Timer1Timer
    Left = 104
    Top = 64
  end
end
