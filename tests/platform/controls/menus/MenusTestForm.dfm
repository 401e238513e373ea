object MenusTestForm: TMenusTestForm
  Left = 100
  Top = 100
  Width = 300
  Height = 200
  Caption = 'Menus'
  object Edit1: TEdit
    Left = 8
    Top = 8
    Width = 120
    Height = 21
    PopupMenu = PopupMenu1
    TabOrder = 0
  end
  object PopupMenu1: TPopupMenu
    Alignment = paRight
    object Open1: TMenuItem
      Caption = '&Open'
      ShortCut = 16463
      OnClick = Open1Click
    end
    object N1: TMenuItem
      Caption = '-'
    end
    object Recent1: TMenuItem
      Caption = '&Recent'
      object First1: TMenuItem
        Caption = '&First'
      end
    end
    object Save1: TMenuItem
      Action = SaveAction
    end
  end
  object ActionList1: TActionList
    object SaveAction: TAction
      Caption = '&Save'
      ShortCut = 16467
      OnExecute = SaveActionExecute
    end
  end
end
