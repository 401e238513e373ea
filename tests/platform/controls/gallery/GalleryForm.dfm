object GalleryForm: TGalleryForm
  Left = 0
  Top = 0
  BorderStyle = bsDialog
  Caption = 'Controls'
  ClientHeight = 520
  ClientWidth = 720
  PopupMenu = PopupMenu1
  object ToolBar1: TToolBar
    Left = 0
    Top = 0
    Width = 720
    Height = 29
    ShowCaptions = True
    ButtonWidth = 60
    object ToolButton1: TToolButton
      Left = 0
      Top = 0
      Caption = 'Start'
    end
    object ToolButton2: TToolButton
      Left = 60
      Top = 0
      Caption = 'Stop'
      Style = tbsCheck
      Down = True
    end
  end
  object Label1: TLabel
    Left = 8
    Top = 40
    Width = 60
    Height = 13
    Caption = '&Name'
    FocusControl = Edit1
  end
  object Edit1: TEdit
    Left = 80
    Top = 36
    Width = 140
    Height = 21
    TabOrder = 0
    Text = 'Probe 1'
  end
  object MaskEdit1: TMaskEdit
    Left = 80
    Top = 64
    Width = 140
    Height = 21
    EditMask = '!99/99/0000;1;_'
    TabOrder = 1
    Text = '12/12/2026'
  end
  object Edit2: TEdit
    Left = 80
    Top = 92
    Width = 124
    Height = 21
    TabOrder = 2
    Text = '5'
  end
  object UpDown1: TUpDown
    Left = 204
    Top = 92
    Width = 16
    Height = 21
    Associate = Edit2
    Max = 60
    Position = 5
    TabOrder = 3
  end
  object Memo1: TMemo
    Left = 8
    Top = 120
    Width = 212
    Height = 72
    Lines.Strings = (
      'First line of the memo'
      'Second line'
      #27979#37327#31449)
    ScrollBars = ssVertical
    TabOrder = 4
  end
  object Button1: TButton
    Left = 8
    Top = 200
    Width = 75
    Height = 25
    Caption = 'OK'
    Default = True
    TabOrder = 5
  end
  object BitBtn1: TBitBtn
    Left = 90
    Top = 200
    Width = 75
    Height = 25
    Kind = bkCancel
    TabOrder = 6
  end
  object SpeedButton1: TSpeedButton
    Left = 172
    Top = 200
    Width = 48
    Height = 25
    Caption = 'Zero'
    Flat = False
  end
  object CheckBox1: TCheckBox
    Left = 8
    Top = 234
    Width = 100
    Height = 17
    Caption = 'Record'
    Checked = True
    State = cbChecked
    TabOrder = 7
  end
  object CheckBox2: TCheckBox
    Left = 112
    Top = 234
    Width = 108
    Height = 17
    AllowGrayed = True
    Caption = 'Mixed'
    State = cbGrayed
    TabOrder = 8
  end
  object GroupBox1: TGroupBox
    Left = 8
    Top = 258
    Width = 212
    Height = 64
    Caption = 'Language'
    TabOrder = 9
    object RadioButton1: TRadioButton
      Left = 10
      Top = 20
      Width = 90
      Height = 17
      Caption = 'English'
      Checked = True
      TabOrder = 0
      TabStop = True
    end
    object RadioButton2: TRadioButton
      Left = 10
      Top = 40
      Width = 90
      Height = 17
      Caption = #20013#25991
      TabOrder = 1
    end
  end
  object RadioGroup1: TRadioGroup
    Left = 8
    Top = 328
    Width = 212
    Height = 64
    Caption = 'Baud rate'
    Columns = 2
    ItemIndex = 1
    Items.Strings = (
      '9600'
      '19200'
      '38400'
      '57600')
    TabOrder = 10
  end
  object ComboBox1: TComboBox
    Left = 8
    Top = 400
    Width = 100
    Height = 21
    Style = csDropDownList
    ItemIndex = 2
    Items.Strings = (
      'COM1'
      'COM2'
      'ttyUSB0')
    TabOrder = 11
  end
  object ComboBox2: TComboBox
    Left = 116
    Top = 400
    Width = 104
    Height = 21
    Items.Strings = (
      'Auto'
      'Manual')
    TabOrder = 12
    Text = 'Typed'
  end
  object ProgressBar1: TProgressBar
    Left = 8
    Top = 430
    Width = 212
    Height = 16
    Position = 60
    TabOrder = 13
  end
  object ScrollBar1: TScrollBar
    Left = 8
    Top = 452
    Width = 212
    Height = 17
    Max = 100
    PageSize = 20
    Position = 30
    TabOrder = 14
  end
  object PageControl1: TPageControl
    Left = 232
    Top = 36
    Width = 248
    Height = 200
    ActivePage = TabSheet1
    TabOrder = 15
    object TabSheet1: TTabSheet
      Caption = 'Values'
      object ListBox1: TListBox
        Left = 8
        Top = 8
        Width = 120
        Height = 140
        ItemHeight = 13
        Items.Strings = (
          'alpha'
          'beta'
          'gamma'
          'delta')
        TabOrder = 0
      end
      object Shape1: TShape
        Left = 140
        Top = 8
        Width = 90
        Height = 60
        Brush.Color = clLime
        Shape = stEllipse
      end
      object Bevel1: TBevel
        Left = 140
        Top = 80
        Width = 90
        Height = 60
      end
    end
    object TabSheet2: TTabSheet
      Caption = 'Chart'
    end
  end
  object MonthCalendar1: TMonthCalendar
    Left = 490
    Top = 36
    Width = 222
    Height = 170
    Date = 46368.000000000000000000
    TabOrder = 16
  end
  object Panel1: TPanel
    Left = 232
    Top = 244
    Width = 248
    Height = 120
    BevelInner = bvLowered
    Caption = 'Panel'
    TabOrder = 17
    object Splitter1: TSplitter
      Left = 82
      Top = 2
      Height = 116
    end
    object Panel2: TPanel
      Left = 2
      Top = 2
      Width = 80
      Height = 116
      Align = alLeft
      Caption = 'Left'
      TabOrder = 0
    end
  end
  object ScrollBox1: TScrollBox
    Left = 490
    Top = 214
    Width = 222
    Height = 150
    TabOrder = 18
    object Image1: TImage
      Left = 8
      Top = 8
      Width = 64
      Height = 64
    end
    object Button2: TButton
      Left = 8
      Top = 200
      Width = 120
      Height = 25
      Caption = 'Far below'
      TabOrder = 0
    end
  end
  object StatusBar1: TStatusBar
    Left = 0
    Top = 501
    Width = 720
    Height = 19
    Panels = <
      item
        Text = 'Connected'
        Width = 120
      end
      item
        Text = '60 channels'
        Width = 120
      end>
  end
  object PopupMenu1: TPopupMenu
    Left = 600
    Top = 400
    object MenuZero: TMenuItem
      Caption = '&Zero'
      ShortCut = 16474
    end
    object MenuSep: TMenuItem
      Caption = '-'
    end
    object MenuExport: TMenuItem
      Caption = '&Export...'
    end
  end
end
